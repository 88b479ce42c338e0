// The kinds the toolkit's decoder used to hold whole, read row by row and reduced as they are
// decoded: CMYK JPEGs, progressive JPEGs whose coefficients wait in a temporary file, and plain
// 24-bit BMPs. Their rows are the whole decode's pixels, and their reduced reads are those of
// the same pixels reduced (a BMP exactly as the kit's own PNG reader reduces, a JPEG within the
// rounding of libjpeg's own scaling).

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/jpeg_coefficients.h"
#include "platform/imaging/jpeg_reader.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "picture_compare.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace trinkora::imaging {
namespace {

using testing::RowsOf;
using testing::LargestDifference;

using trinkora::testing::TestPath;

// Shading with grain, so that every block and every row differs.
QImage Grainy(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned v = unsigned(x * 37 + y * 91 + ((x * y) ^ 7)) * 2654435761u;
      image.setPixel(x, y, qRgb(int((v >> 8) % 64) + x % 160, int((v >> 16) % 48) + y % 200,
                                (x * y) % 256));
    }
  return image;
}

// An inverted CMYK JPEG (as Adobe's programs write it, with their marker) through libjpeg.
void WriteCmykJpeg(const QString& path, const QImage& picture) {
  FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
  ASSERT_NE(out, nullptr);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(picture.width());
  info.image_height = static_cast<JDIMENSION>(picture.height());
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(std::size_t(picture.width()) * 4);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      // Inverted: 255 is no ink. A little black where the picture is dark.
      const int k = 255 - std::max(0, 64 - qGray(p));
      row[4 * std::size_t(x)] = JSAMPLE(qRed(p));
      row[4 * std::size_t(x) + 1] = JSAMPLE(qGreen(p));
      row[4 * std::size_t(x) + 2] = JSAMPLE(qBlue(p));
      row[4 * std::size_t(x) + 3] = JSAMPLE(k);
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

// The toolkit's own decode of the file, whole (the kit's decode takes its rows readers now).
QImage ToolkitWhole(const QString& path) {
  QImage image(path);
  return image.convertToFormat(QImage::Format_RGB32);
}

TEST(ReducedReads, CmykJpegRowsAreTheToolkitsPixels) {
  const QString path = TestPath(QStringLiteral("cmyk.jpg"));
  WriteCmykJpeg(path, Grainy(203, 117));
  const QImage whole = ToolkitWhole(path);
  ASSERT_FALSE(whole.isNull());
  EXPECT_EQ(RowsOf(path), whole);
  EXPECT_EQ(DecodePictureFile(path), whole);
  const std::optional<QImage> part = DecodePictureRegion(path, QRect(31, 17, 90, 60));
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(*part, whole.copy(31, 17, 90, 60));
}

// A JPEG of each kind reduced as it is decoded: the toolkit's own scaled decode (which holds
// the picture at libjpeg's reduction, then scales it smoothly), up to the rounding of averaging
// blocks first where libjpeg's reduction is twice the size asked for or more; of exactly that
// size, also where libjpeg's own reduction is not a power of two.
TEST(ReducedReads, JpegOfEveryKindReducedAsTheToolkitsScaledDecode) {
  const QImage photo = Grainy(640, 480);
  const QString colour = TestPath(QStringLiteral("colour.jpg"));
  const QString progressive = TestPath(QStringLiteral("progressive.jpg"));
  const QString cmyk = TestPath(QStringLiteral("cmyk_reduced.jpg"));
  ASSERT_TRUE(photo.save(colour, "JPEG", 90));
  QImageWriter writer(progressive, "jpeg");
  writer.setQuality(90);
  writer.setProgressiveScanWrite(true);
  ASSERT_TRUE(writer.write(photo));
  WriteCmykJpeg(cmyk, photo);
  for (const QString& path : {colour, progressive, cmyk}) {
    SCOPED_TRACE(path.toStdString());
    for (const QSize target : {QSize(80, 60), QSize(320, 240), QSize(500, 375), QSize(77, 58)}) {
      SCOPED_TRACE(target.width());
      const QImage reduced = DecodePictureFileScaled(path, [target](QSize) { return target; });
      ASSERT_EQ(reduced.size(), target);
      QImageReader reader(path);
      reader.setScaledSize(target);
      const QImage expected = reader.read().convertToFormat(QImage::Format_RGB32);
      EXPECT_LE(LargestDifference(reduced, expected), 8);
    }
    EXPECT_NO_THROW(CheckPictureFile(path, 100));
  }
  EXPECT_EQ(JpegScaleFor(QSize(12000, 10000), QSize(1000, 833)), 1);
  EXPECT_EQ(JpegScaleFor(QSize(6000, 4000), QSize(1000, 667)), 2);
  EXPECT_EQ(JpegScaleFor(QSize(1600, 1200), QSize(1000, 750)), 5);
}

// A progressive JPEG whose coefficients wait in a file gives the same rows, regions, reduced
// reads and a sheet cell's scaled part as one whose coefficients are held, and a damaged one is
// refused all the same.
TEST(ReducedReads, ProgressiveCoefficientsInAFileGiveTheSamePixels) {
  const QString path = TestPath(QStringLiteral("progressive_file.jpg"));
  QImageWriter writer(path, "jpeg");
  writer.setQuality(88);
  writer.setProgressiveScanWrite(true);
  ASSERT_TRUE(writer.write(Grainy(517, 389)));
  const QImage whole = ToolkitWhole(path);
  const QImage held = DecodePictureFile(path, 200);
  // A sheet cell's part read scaled (at libjpeg's quarter), the coefficients held.
  const QRect region(96, 200, 320, 144);
  const std::optional<QImage> cell = DecodeJpegRegionScaled(path, region, QSize(60, 27));
  ASSERT_TRUE(cell.has_value());
  CoefficientFile::SetWorthBytesForTests(0);
  const std::uint64_t uses = CoefficientFile::Uses();
  EXPECT_EQ(RowsOf(path), whole);
  EXPECT_EQ(DecodePictureFile(path, 200), held);
  const std::optional<QImage> part = DecodePictureRegion(path, QRect(100, 200, 300, 150));
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(*part, whole.copy(100, 200, 300, 150));
  const std::optional<QImage> scaled = DecodeJpegRegionScaled(path, region, QSize(60, 27));
  ASSERT_TRUE(scaled.has_value());
  EXPECT_EQ(*scaled, *cell);
  EXPECT_GE(CoefficientFile::Uses(), uses + 4);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.resize(file.size() * 2 / 3);
  file.close();
  EXPECT_THROW(DecodePictureFile(path, 200), ImagingError);
  EXPECT_THROW(DecodePictureRows(path, [](int, const QRgb*) {}), ImagingError);
  CoefficientFile::SetWorthBytesForTests(-1);
}

// A BMP of 24 bits, stored bottom up and top down, of a width whose rows are padded: its rows are
// the toolkit's pixels, and it is reduced exactly as the same pixels in a PNG are.
TEST(ReducedReads, PlainBmpReadByRowsAndReducedAsThePng) {
  const QImage photo = Grainy(251, 163);
  const QString bottomUp = TestPath(QStringLiteral("plain.bmp"));
  ASSERT_TRUE(photo.save(bottomUp, "BMP"));
  // The same rows stored top down: a negative height and the rows in reading order.
  QFile in(bottomUp);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QByteArray bytes = in.readAll();
  const qint32 offset = qFromLittleEndian<qint32>(bytes.constData() + 10);
  const int stride = (251 * 3 + 3) / 4 * 4;
  QByteArray flipped = bytes.left(offset);
  qToLittleEndian<qint32>(-163, flipped.data() + 22);
  for (int y = 162; y >= 0; --y) flipped += bytes.mid(offset + y * stride, stride);
  const QString topDown = TestPath(QStringLiteral("top_down.bmp"));
  QFile out(topDown);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(flipped);
  out.close();

  KitImage kit;
  kit.LoadPicture(photo);
  const QString png = TestPath(QStringLiteral("plain_bmp.png"));
  kit.SaveFile(png, SaveFormat::Png);
  for (const QString& path : {bottomUp, topDown}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(ToolkitWhole(path), photo);
    EXPECT_EQ(RowsOf(path), photo);
    for (int side : {64, 100, 250})
      EXPECT_EQ(DecodePictureFile(path, side), DecodePictureFile(png, side)) << side;
  }
  // Cut short: refused, reduced or not.
  QFile cut(bottomUp);
  ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
  cut.resize(cut.size() - 1000);
  cut.close();
  EXPECT_THROW(DecodePictureFile(bottomUp, 64), ImagingError);
  EXPECT_THROW(CheckPictureFile(bottomUp, 64), ImagingError);
}

}  // namespace
}  // namespace trinkora::imaging
