// The picture written from its file band by band (SavePictureFromFile, SaveTurnedPicture): the
// bands are encoded on a thread beside the one that reads or makes them, so these hold that
// every band arrives once and in order, and that a failure on either side is raised, not lost.

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/picture_store.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>

namespace trinkora::imaging {
namespace {

using trinkora::testing::TestPath;

// Each row a colour of its own, so a band lost, repeated or swapped shows in its rows.
QImage RowCoded(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(y % 251, (y / 251) * 40 % 256, x % 256));
  return image;
}

QString SavedPng(const QImage& picture, const QString& name) {
  KitImage kit;
  kit.LoadPicture(picture);
  const QString path = TestPath(name);
  kit.SaveFile(path, SaveFormat::Png);
  return path;
}

// Heights of one band, of whole bands and of whole bands and a part (bands are 256 rows).
TEST(PictureFromFile, EveryBandOnceAndInOrder) {
  for (const int height : {100, 512, 1300}) {
    SCOPED_TRACE(height);
    const QImage picture = RowCoded(300, height);
    const QString source = SavedPng(picture, QStringLiteral("store_source.png"));
    const QString png = TestPath(QStringLiteral("store_out.png"));
    const QString jpeg = TestPath(QStringLiteral("store_out.jpg"));
    SavePictureFromFile(source, jpeg, png);
    EXPECT_EQ(DecodePictureFile(png), picture);
    EXPECT_EQ(DecodePictureFile(jpeg).size(), picture.size());
  }
}

TEST(PictureFromFile, TurnedFromTheStoreAsTheWholePictureTurned) {
  const QImage picture = RowCoded(420, 700);
  const QString source = SavedPng(picture, QStringLiteral("store_turn_source.png"));
  const auto store = PictureStore::FromFile(source);
  const QString png = TestPath(QStringLiteral("store_turned.png"));
  SaveTurnedPicture(*store, 30, BgrColor{}, QString(), png);
  const QSize turned = TurnedPictureSize(picture.size(), 30);
  EXPECT_EQ(DecodePictureFile(png), TurnedStoreWindow(*store, 30, BgrColor{}, QRect(QPoint(), turned)));
}

// A picture damaged in its last rows: the encoding beside the read is stopped and the read's
// failure raised, and no file is written.
TEST(PictureFromFile, DamagedPictureRaisedAndNothingWritten) {
  const QString source = SavedPng(RowCoded(300, 1300), QStringLiteral("store_cut.png"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(file.size() * 3 / 4));
  file.close();
  const QString png = TestPath(QStringLiteral("store_cut_out.png"));
  QFile::remove(png);
  EXPECT_THROW(SavePictureFromFile(source, QString(), png), ImagingError);
  EXPECT_FALSE(QFile::exists(png));
}

// A file that cannot be written: raised once every band is encoded.
TEST(PictureFromFile, UnwritableFileRaised) {
  const QString source = SavedPng(RowCoded(300, 600), QStringLiteral("store_unwritable.png"));
  EXPECT_THROW(SavePictureFromFile(source, TestPath(QStringLiteral("no-such-folder/out.jpg")), QString()),
               ImagingError);
}

// A photo's noise, so the JPEG encoder has real work and a band lost or repeated shows.
QImage Noisy(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t state = 7;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = (state = state * 1664525u + 1013904223u) | 0xFF000000u;
  }
  return image;
}

// One decode for two uses: the JPEG, encoded in bands on several threads, decodes to the very
// pixels of the JPEG SavePictureFromFile writes of the file in one stream (the same bytes where
// the picture is one band), and the picture given back is the one the decoder gives at that
// size (a PNG reduced by less than half: the whole picture scaled smoothly), for a PNG and a
// JPEG, at full size and reduced, over one band, whole bands and a part of one, heights not a
// multiple of the 16-row blocks among them.
TEST(PictureFromFile, DecodedOnceForTheJpegAndTheReducedPicture) {
  struct Case {
    const char* format;
    QSize size, target;
  } cases[] = {{"PNG", {300, 100}, {300, 100}}, {"PNG", {300, 1300}, {200, 1000}},
               {"PNG", {310, 512}, {300, 500}}, {"JPEG", {300, 1300}, {300, 1300}},
               {"JPEG", {400, 700}, {250, 400}}, {"JPEG", {1000, 2051}, {900, 2000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << ' ' << c.size.width() << 'x'
                                      << c.size.height());
    const QString source = TestPath(QStringLiteral("once_source"));
    ASSERT_TRUE(Noisy(c.size.width(), c.size.height()).save(source, c.format, 90));
    const QString jpeg = TestPath(QStringLiteral("once_saved.jpg"));
    SavePictureFromFile(source, jpeg, QString());
    QByteArray bytes;
    const QImage picture = DecodePictureWithJpeg(source, c.target, &bytes);
    QFile saved(jpeg);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray stream = saved.readAll();
    const bool oneBand = c.size.height() <= 256;
    EXPECT_EQ(bytes == stream, oneBand);
    EXPECT_EQ(bytes.contains(QByteArray("\xFF\xDD", 2)), !oneBand);  // restarts between bands
    const QImage texture = QImage::fromData(bytes, "JPEG");
    ASSERT_EQ(texture.size(), c.size);
    EXPECT_EQ(texture, QImage::fromData(stream, "JPEG"));
    // The program's own readers, whole, reduced and by a region across a band's edge.
    const QString banded = TestPath(QStringLiteral("once_banded.jpg"));
    QFile out(banded);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(bytes), bytes.size());
    out.close();
    EXPECT_EQ(DecodePictureFile(banded), DecodePictureFile(jpeg));
    EXPECT_EQ(DecodePictureFile(banded, 97), DecodePictureFile(jpeg, 97));
    const QRect region(7, 250, 60, c.size.height() - 250);
    EXPECT_EQ(DecodePictureRegion(banded, region), DecodePictureRegion(jpeg, region));
    const QImage whole = DecodePictureFile(source);
    EXPECT_EQ(picture, c.target == c.size ? whole
                                          : whole.scaled(c.target, Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation));
    if (QByteArray(c.format) == "PNG") {
      EXPECT_EQ(picture, DecodePictureFileScaled(source, [&](QSize) { return c.target; }));
    }
  }
}

// A picture damaged in its last rows, or a size larger than the picture: raised, and no JPEG
// given back.
TEST(PictureFromFile, DecodedOnceRaisesForADamagedPictureAndGivesNoJpeg) {
  const QString source = SavedPng(Noisy(300, 1300), QStringLiteral("once_cut.png"));
  QByteArray bytes("before");
  EXPECT_THROW(DecodePictureWithJpeg(source, {300, 1301}, &bytes), ImagingError);
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(file.size() * 3 / 4));
  file.close();
  EXPECT_THROW(DecodePictureWithJpeg(source, {200, 1000}, &bytes), ImagingError);
  EXPECT_EQ(bytes, QByteArray("before"));
}

}  // namespace
}  // namespace trinkora::imaging
