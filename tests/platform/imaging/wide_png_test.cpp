// PNGs of 16 bits a channel against the pixels their fixtures were written with
// (tests/fixtures/imaging/make_fixtures.py): every colour type, with and without a transparent
// colour, interlaced or not, each channel rounded to 8 bits and transparency laid over white.

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_wide_reader.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>

namespace trinkora::imaging {
namespace {

using trinkora::testing::FixturePath;
using trinkora::testing::TestPath;
using trinkora::testing::WriteFile;

QString Fixture(const char* name) { return FixturePath(QStringLiteral("imaging/") + name); }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The fixtures' two rows: full red, green, blue and white; then the transparent colour of the
// tRNS chunks (18, 86, 154 at 8 bits), a colour one 16-bit level from it, 10-20-30 and black;
// in the pictures with alpha the third is fully transparent and the fourth half.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kKey = 0xFF12569A;
constexpr QRgb kHalfBlack = 0xFF7F7F7F;
using Rows = QRgb[2][4];
constexpr Rows kRgb = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, kWhite},
                       {kKey, kKey, 0xFF0A141E, 0xFF000000}};
constexpr Rows kRgbKeyed = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, kWhite},
                            {kWhite, kKey, 0xFF0A141E, 0xFF000000}};
constexpr Rows kRgba = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, kWhite},
                        {kKey, kKey, kWhite, kHalfBlack}};
constexpr Rows kGrey = {{0xFF000000, kWhite, 0xFF808080, 0xFF121212},
                        {0xFF434343, 0xFF434343, 0xFF646464, 0xFF000000}};
constexpr Rows kGreyKeyed = {{0xFF000000, kWhite, 0xFF808080, 0xFF121212},
                             {kWhite, 0xFF434343, 0xFF646464, 0xFF000000}};
constexpr Rows kGreyAlpha = {{0xFF000000, kWhite, 0xFF808080, 0xFF121212},
                             {0xFF434343, 0xFF434343, kWhite, kHalfBlack}};

// Whether every channel is within one level (the painter's rounding over white).
bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
         std::abs(qBlue(a) - qBlue(b)) <= 1;
}

TEST(WidePng, EveryKindGivesItsOwnPixels) {
  struct Case {
    const char* name;
    const Rows& rows;
  } cases[] = {
      {"wide_rgb.png", kRgb},
      {"wide_rgb_trns.png", kRgbKeyed},
      {"wide_rgb_trns_interlaced.png", kRgbKeyed},
      {"wide_rgba.png", kRgba},
      {"wide_rgba_trns.png", kRgba},  // a tRNS chunk beside alpha is ignored
      {"wide_grey.png", kGrey},
      {"wide_grey_trns.png", kGreyKeyed},
      {"wide_grey_alpha.png", kGreyAlpha},
      {"wide_grey_alpha_trns.png", kGreyAlpha},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Fixture(c.name);
    EXPECT_TRUE(IsWidePng(ReadAll(path)));
    const QImage picture = DecodePictureFile(path);
    ASSERT_EQ(picture.size(), QSize(4, 2));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(Near(picture.pixel(x, y), c.rows[y][x]))
            << "at " << x << "," << y << ": " << std::hex << picture.pixel(x, y) << " not "
            << c.rows[y][x];
    // Reduced and only checked, it is read the same way.
    EXPECT_EQ(DecodePictureFile(path, 2).size(), QSize(2, 1));
    EXPECT_NO_THROW(CheckPictureFile(path));
  }
}

// A damaged or cut 16-bit PNG is refused as any other damaged picture.
TEST(WidePng, DamageIsRefused) {
  const QByteArray whole = ReadAll(Fixture("wide_rgb_trns.png"));
  const qsizetype data = whole.indexOf("IDAT");
  ASSERT_GT(data, 0);
  QByteArray wrongCrc = whole;
  wrongCrc[data + 6] = char(wrongCrc[data + 6] ^ 0x40);
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"cut in its image data", whole.left(data + 10)},
      {"cut before its end", whole.left(whole.size() - 12)},
      {"its image data's CRC wrong", wrongCrc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = WriteFile(TestPath("damaged.png"), c.bytes);
    EXPECT_TRUE(
        ReadWidePng(reinterpret_cast<const uchar*>(c.bytes.constData()), c.bytes.size()).isNull());
    try {
      (void)DecodePictureFile(path);
      ADD_FAILURE() << "decoded";
    } catch (const ImagingError& error) {
      EXPECT_TRUE(error.Message().contains(QStringLiteral("is damaged or incomplete")))
          << error.Message().toStdString();
    }
  }
}

}  // namespace
}  // namespace trinkora::imaging
