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

}  // namespace
}  // namespace trinkora::imaging
