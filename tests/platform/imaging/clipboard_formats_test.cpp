// The formats a picture file on the clipboard is offered in besides PNG, made from the file's
// rows: the JPEG the kit writes of it, a BMP of its very pixels, and which of them a picture's
// size allows.

#include "platform/imaging/clipboard_formats.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/png_encoder.h"
#include "platform/imaging/picture_store.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <cstdint>

namespace trinkora::imaging {
namespace {

using trinkora::testing::TestPath;
using trinkora::testing::WriteFile;

// A photo's grain, so a row lost, repeated or out of place shows.
QImage Grain(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t state = 11;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, (state = state * 1664525u + 1013904223u) | 0xFF000000u);
  return image;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Over one band and several, widths whose BMP rows need padding and not.
TEST(ClipboardFormats, JpegAndBmpMadeFromTheFilesRowsAreThePicture) {
  for (const QSize size : {QSize(301, 97), QSize(64, 600), QSize(1, 1)}) {
    SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
    const QImage picture = Grain(size.width(), size.height());
    const QString png = WriteFile(TestPath(QStringLiteral("clip.png")), EncodePng(picture, 3780));
    const QByteArray bmp = PictureFileAsBmp(png);
    EXPECT_EQ(bmp.size(), BmpBytes(size));
    EXPECT_EQ(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), picture);
    // The bytes the kit writes of the file as a JPEG at that quality.
    const QString jpeg = TestPath(QStringLiteral("clip.jpg"));
    SavePictureFromFile(png, jpeg, QString(), kClipboardJpegQuality);
    EXPECT_EQ(PictureFileAsJpeg(png), ReadAll(jpeg));
    EXPECT_EQ(QImage::fromData(PictureFileAsJpeg(png), "JPEG").size(), size);
  }
  const QString damaged = WriteFile(TestPath(QStringLiteral("damaged.png")),
                                    EncodePng(Grain(300, 200), 3780).left(2000));
  EXPECT_THROW(PictureFileAsBmp(damaged), ImagingError);
  EXPECT_THROW(PictureFileAsJpeg(damaged), ImagingError);
}

// A BMP is offered only as long as it is small enough to hand on whole; a JPEG always.
TEST(ClipboardFormats, ABmpIsOfferedOnlyUpToItsLimit) {
  const auto types = [](QSize size) {
    QStringList names;
    for (const desktop::PictureFileFormat& format : ClipboardFormats(size)) names << format.mimeType;
    return names;
  };
  EXPECT_EQ(types(QSize(5000, 4000)), (QStringList{"image/jpeg", "image/bmp"}));  // 60 MB
  EXPECT_EQ(types(QSize(12000, 10000)), QStringList{"image/jpeg"});               // 360 MB
  EXPECT_LE(BmpBytes(QSize(5000, 4000)), kClipboardBmpBytes);
  EXPECT_GT(BmpBytes(QSize(6000, 6000)), kClipboardBmpBytes);
  EXPECT_EQ(types(QSize(6000, 6000)), QStringList{"image/jpeg"});
}

}  // namespace
}  // namespace trinkora::imaging
