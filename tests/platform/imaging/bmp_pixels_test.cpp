// BMPs whose pixels the toolkit's decoder leaves wrong, against the pixels their bytes say:
// run-length pictures whose runs leave pixels unwritten (palette index 0 there, never what
// the memory held), 16-bit pictures scaled to the full range (not shifted), and pictures with
// the old OS/2 header and its palette of three bytes a colour. The files are written here,
// byte by byte.

#include "bmp_files.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/picture_decoder.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QtEndian>

#include <string>
#include <vector>

namespace trinkora::imaging {
namespace {

using trinkora::testing::TestPath;
using trinkora::testing::WriteFile;
using namespace bmp_files;

QImage Decoded(const QByteArray& file) {
  return DecodePictureFile(WriteFile(TestPath("picture.bmp"), file));
}

// The palette's colour i: index 0 a green no other index has.
QRgb PaletteColour(int i) { return i == 0 ? qRgb(10, 200, 30) : qRgb(i, 255 - i, (i * 7) & 255); }

QByteArray Palette(int count) {
  QByteArray palette;
  for (int i = 0; i < count; ++i) {
    const QRgb c = PaletteColour(i);
    palette += char(qBlue(c)), palette += char(qGreen(c)), palette += char(qRed(c)), palette += '\0';
  }
  return palette;
}

// Whether the picture shows the palette indices of rows (top to bottom, one hex digit a pixel).
void ExpectIndices(const QImage& picture, const std::vector<std::string>& rows) {
  ASSERT_EQ(picture.height(), int(rows.size()));
  for (int y = 0; y < picture.height(); ++y) {
    ASSERT_EQ(picture.width(), int(rows[y].size()));
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb want = PaletteColour(std::stoi(rows[y].substr(x, 1), nullptr, 16));
      EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFF, want & 0xFFFFFF) << "at " << x << ", " << y;
    }
  }
}

// Run-length pictures of 6 x 4 whose runs leave pixels unwritten: those must show palette
// index 0. (The decoder's memory comes from the heap; under the sanitizer it is filled with a
// byte that names another colour, so a pixel left as it was shows.) Bottom row first in the
// data; the expected rows are top to bottom.
TEST(BmpPixels, PixelsNoRunWritesShowPaletteIndexZero) {
  const QByteArray eol("\x00\x00", 2), eob("\x00\x01", 2);
  struct Case {
    const char* what;
    int bits;
    QByteArray runs;
    std::vector<std::string> rows;
  } cases[] = {
      {"RLE8, one row, then the end", 8, QByteArray("\x06\x05", 2) + eob,
       {"000000", "000000", "000000", "555555"}},
      {"RLE8, rows ended early", 8, QByteArray("\x02\x07", 2) + eol + QByteArray("\x03\x09", 2) + eol + eob,
       {"000000", "000000", "999000", "770000"}},
      {"RLE8, a jump", 8, QByteArray("\x01\x04\x00\x02\x03\x02\x02\x06", 8) + eob,
       {"000000", "000066", "000000", "400000"}},
      {"RLE8, stored pixels, then the end", 8, QByteArray("\x00\x03\x0a\x0b\x0c\x00", 6) + eob,
       {"000000", "000000", "000000", "abc000"}},
      {"RLE4, one row, then the end", 4, QByteArray("\x05\x12", 2) + eob,
       {"000000", "000000", "000000", "121210"}},
      {"RLE4, a jump and a row ended early", 4,
       QByteArray("\x02\x33\x00\x02\x01\x01\x03\x45", 8) + eol + eob,
       {"000000", "000000", "000454", "330000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int colours = c.bits == 8 ? 256 : 16;
    const QImage picture = Decoded(BmpFile({.width = 6, .height = 4, .bits = c.bits,
                                            .compression = c.bits == 8 ? 1 : 2, .colours = colours,
                                            .palette = Palette(colours), .pixels = c.runs}));
    ExpectIndices(picture, c.rows);
  }
  // The 64 x 64 picture of one row: all but its bottom row is index 0.
  const QImage large = Decoded(BmpFile({.width = 64, .height = 64, .bits = 8, .compression = 1,
                                        .colours = 256, .palette = Palette(256),
                                        .pixels = QByteArray("\x40\x05\x00\x01", 4)}));
  ASSERT_EQ(large.size(), QSize(64, 64));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(large.pixel(x, y) & 0xFFFFFF, PaletteColour(y == 63 ? 5 : 0) & 0xFFFFFF) << x << ", " << y;
}

// 16-bit pixels, little-endian, each row padded to four bytes.
QByteArray Rows16(const std::vector<std::vector<int>>& bottomUp) {
  QByteArray data;
  for (const auto& row : bottomUp) {
    for (int p : row) data += Le16(p);
    while (data.size() % 4 != 0) data += '\0';
  }
  return data;
}

// Each channel scaled to the full range and rounded: 5 bits 1, 15, 16, 30, 31 are 8, 123, 132,
// 247, 255 (shifted they were 8, 120, 128, 240, 248; cut instead of rounded, 131 and 246 for 16
// and 30); 6 bits 1, 32, 62 are 4, 130, 251; 4 bits 8 is 136; a set 1-bit alpha is opaque.
TEST(BmpPixels, SixteenBitChannelsAreScaledToTheFullRange) {
  const QByteArray bitFields565 = Le32(0xF800) + Le32(0x07E0) + Le32(0x001F);
  const auto r5 = [](int v) { return v << 10; };
  const auto g5 = [](int v) { return v << 5; };
  struct Case {
    const char* what;
    Bmp bmp;
    std::vector<QRgb> pixels;  // the top row, left to right
  } cases[] = {
      {"5-5-5, no compression",
       {.width = 6, .height = 1, .bits = 16,
        .pixels = Rows16({{r5(31) | g5(31) | 31, r5(1), g5(15), 16, r5(30) | 30, r5(16) | g5(16)}})},
       {qRgb(255, 255, 255), qRgb(8, 0, 0), qRgb(0, 123, 0), qRgb(0, 0, 132), qRgb(247, 0, 247),
        qRgb(132, 132, 0)}},
      {"5-6-5 bit fields",
       {.width = 5, .height = 1, .bits = 16, .compression = 3, .masks = bitFields565,
        .pixels = Rows16({{0xFFFF, 31 << 11, 1 << 5, 32 << 5, (62 << 5) | 16}})},
       {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 4, 0), qRgb(0, 130, 0), qRgb(0, 251, 132)}},
      {"4-4-4-4 with alpha, version 4 header",
       {.headerSize = 108, .width = 3, .height = 1, .bits = 16, .compression = 3,
        .masks = Le32(0x0F00) + Le32(0x00F0) + Le32(0x000F) + Le32(0xF000),
        .pixels = Rows16({{0xFF00, 0xF0F8, 0x0FFF}})},
       {qRgb(255, 0, 0), qRgb(0, 255, 136), qRgb(255, 255, 255)}},
      {"1-5-5-5 with alpha, version 5 header",
       {.headerSize = 124, .width = 2, .height = 1, .bits = 16, .compression = 3,
        .masks = Le32(0x7C00) + Le32(0x03E0) + Le32(0x001F) + Le32(0x8000),
        .pixels = Rows16({{0x8000 | r5(16), g5(16)}})},
       {qRgb(132, 0, 0), qRgb(255, 255, 255)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage picture = Decoded(BmpFile(c.bmp));
    ASSERT_EQ(picture.size(), QSize(int(c.pixels.size()), 1));
    for (int x = 0; x < picture.width(); ++x)
      EXPECT_EQ(picture.pixel(x, 0), c.pixels[x])
          << "at " << x << ": " << std::hex << picture.pixel(x, 0) << " not " << c.pixels[x];
  }
}

// The old OS/2 header has no colour count and a palette of three bytes a colour: a picture of
// 1, 4 and 8 bits reads its own colours, the pixel data right after the palette.
TEST(BmpPixels, OldOs2PicturesReadTheirThreeBytePalettes) {
  struct Case {
    int bits;
    QByteArray rows;  // bottom up, each padded to four bytes
    std::vector<std::string> indices;
  } cases[] = {
      {1, QByteArray("\xa0\x00\x00\x00\x50\x00\x00\x00", 8), {"0101", "1010"}},
      {4, QByteArray("\x12\x30\x00\x00\xab\xcd\x00\x00", 8), {"abcd", "1230"}},
      {8, QByteArray("\x00\x01\x02\x0e\x03\x04\x05\x06", 8), {"3456", "012e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    QByteArray palette;
    for (int i = 0; i < (1 << c.bits); ++i) palette += Palette(i + 1).right(4).left(3);
    const QImage picture = Decoded(BmpFile(
        {.headerSize = 12, .width = 4, .height = 2, .bits = c.bits, .palette = palette, .pixels = c.rows}));
    ExpectIndices(picture, c.indices);
  }
}

}  // namespace
}  // namespace trinkora::imaging
