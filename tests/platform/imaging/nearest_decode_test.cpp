// The pixel-for-pixel reduced read that keyed face textures are made from.

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>

namespace trinkora::imaging {
namespace {

using trinkora::testing::TestPath;

constexpr QRgb kKey = qRgb(0, 255, 0), kRed = qRgb(200, 30, 30);

// Pure green with red stripes and a red disc: every edge between the key and a colour.
QImage KeyedPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int dx = x - width / 2, dy = y - height / 2;
      const bool red = (x / 7) % 3 == 0 || dx * dx + dy * dy < height * height / 9;
      image.setPixel(x, y, red ? kRed : kKey);
    }
  return image;
}

QString Save(const QImage& picture, const QString& name, SaveFormat format) {
  KitImage kit;
  kit.LoadPicture(picture);
  const QString path = TestPath(name);
  kit.SaveFile(path, format);
  return path;
}

// The share of pixels in which two pictures of one size differ.
double DifferingShare(const QImage& a, const QImage& b) {
  qint64 differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
  return static_cast<double>(differ) / (qint64(a.width()) * a.height());
}

TEST(NearestDecode, ReducesPixelForPixelWithNoColourMixedWhateverTheFormat) {
  const QImage picture = KeyedPicture(3001, 1999);
  // The kit's PNG is read row by row; a BMP is decoded whole and then thinned.
  for (const auto& [name, format] : {std::pair{"keyed.png", SaveFormat::Png},
                                     std::pair{"keyed.bmp", SaveFormat::Bmp}}) {
    SCOPED_TRACE(name);
    const QImage reduced = DecodePictureFileNearest(Save(picture, name, format), 1024);
    ASSERT_EQ(reduced.size(), ReducedSize(picture.size(), 1024));
    EXPECT_EQ(reduced.format(), QImage::Format_RGB32);
    for (int y = 0; y < reduced.height(); ++y)
      for (int x = 0; x < reduced.width(); ++x) {
        const QRgb p = reduced.pixel(x, y);
        ASSERT_TRUE(p == kKey || p == kRed) << x << "," << y;
      }
    // The same pixels as the toolkit's own thinning of the whole picture, but at a few edges.
    const QImage thinned = picture.scaled(reduced.size(), Qt::IgnoreAspectRatio,
                                          Qt::FastTransformation);
    EXPECT_LT(DifferingShare(reduced, thinned), 0.02);
  }
}

TEST(NearestDecode, ASmallPictureComesWholeAndADamagedOneIsRefused) {
  const QImage small = KeyedPicture(300, 200);
  EXPECT_EQ(DecodePictureFileNearest(Save(small, "small.png", SaveFormat::Png), 1024), small);
  EXPECT_EQ(DecodePictureFileNearest(Save(small, "small2.png", SaveFormat::Png), 0), small);

  const QString cut = Save(KeyedPicture(3000, 2000), "cut.png", SaveFormat::Png);
  ASSERT_TRUE(QFile::resize(cut, QFile(cut).size() / 2));
  EXPECT_THROW(DecodePictureFileNearest(cut, 1024), ImagingError);
}

}  // namespace
}  // namespace trinkora::imaging
