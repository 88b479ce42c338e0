// PNGs of 16 bits a channel against the pixels their fixtures were written with
// (tests/fixtures/imaging/make_fixtures.py): every colour type, with and without a transparent
// colour, interlaced or not, each channel rounded to 8 bits and transparency laid over white.

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_wide_reader.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <cstdlib>
#include <vector>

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

QByteArray Chunk(const char* type, const QByteArray& body) {
  char number[4];
  qToBigEndian<quint32>(static_cast<quint32>(body.size()), number);
  const QByteArray typed = QByteArray(type, 4) + body;
  QByteArray chunk = QByteArray(number, 4) + typed;
  qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                                   static_cast<uInt>(typed.size()))),
                        number);
  return chunk + QByteArray(number, 4);
}

// A one-row PNG of 16 bits a channel (colour type 0 grey, 2 RGB) of the given samples.
QByteArray OneRowWidePng(int colourType, const std::vector<quint16>& samples) {
  const int channels = colourType == 2 ? 3 : 1;
  QByteArray raw(1, '\0');  // filter None
  for (quint16 v : samples) raw += char(v >> 8), raw += char(v & 0xFF);
  QByteArray deflated(static_cast<qsizetype>(compressBound(static_cast<uLong>(raw.size()))), '\0');
  uLongf size = static_cast<uLongf>(deflated.size());
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(deflated.data()), &size,
                     reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size())),
            Z_OK);
  deflated.resize(static_cast<qsizetype>(size));
  char header[13] = {};
  qToBigEndian<quint32>(static_cast<quint32>(samples.size() / channels), header);
  qToBigEndian<quint32>(1, header + 4);
  header[8] = 16, header[9] = char(colourType);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", QByteArray(header, 13)) +
         Chunk("IDAT", deflated) + Chunk("IEND", {});
}

// Each sample is rounded to the nearest 8-bit level, not cut to its high byte: samples whose
// low byte lies far above their high byte come out one level higher than the high byte.
TEST(WidePng, SamplesAreRoundedToTheNearestLevel) {
  struct Case {
    const char* what;
    int colourType;
    std::vector<quint16> samples;
    std::vector<QRgb> pixels;
  } cases[] = {
      // 0x12FF is 18.92 levels, 0x40F0 64.68, 0x00C0 0.75, 0xFF00 254.00 (cut to the high
      // byte: 18, 64, 0, 255); 0x8000 is 128.00 either way.
      {"RGB", 2, {0x12FF, 0x40F0, 0x00C0, 0xFF00, 0x8000, 0xFFFF}, {qRgb(19, 65, 1), qRgb(254, 128, 255)}},
      {"grey", 0, {0x12FF, 0x00C0, 0x40F0}, {qRgb(19, 19, 19), qRgb(1, 1, 1), qRgb(65, 65, 65)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage picture =
        DecodePictureFile(WriteFile(TestPath("rounded.png"), OneRowWidePng(c.colourType, c.samples)));
    ASSERT_EQ(picture.size(), QSize(int(c.pixels.size()), 1));
    for (int x = 0; x < picture.width(); ++x)
      EXPECT_EQ(picture.pixel(x, 0), c.pixels[x])
          << "at " << x << ": " << std::hex << picture.pixel(x, 0) << " not " << c.pixels[x];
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
