// BMPs of every kind read row by row: their rows are the pixels of the toolkit's whole decode
// put right (bmp_pixels.h) and made opaque, their reduced reads (averaged or nearest) are those
// of the same pixels in a PNG, and the kinds left to the toolkit still decode as before. The files are written here,
// byte by byte, of random bytes (grain: every pixel differs from its neighbours).

#include "bmp_files.h"
#include "platform/imaging/bmp_pixels.h"
#include "platform/imaging/bmp_reader.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_pixels.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_row_sinks.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <random>
#include <vector>

namespace trinkora::imaging {
namespace {

using trinkora::testing::TestPath;
using trinkora::testing::WriteFile;
using namespace bmp_files;

QByteArray RandomBytes(std::mt19937& random, qint64 count) {
  QByteArray bytes(count, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Rows of random bytes, each as long as a row of the file holds.
QByteArray RandomRows(std::mt19937& random, int width, int height, int bits) {
  return RandomBytes(random, qint64(width * bits + 31) / 32 * 4 * height);
}

QByteArray RandomPalette(std::mt19937& random, int colours, int entry) {
  return RandomBytes(random, qint64(colours) * entry);
}

// The runs of a run-length picture (bits 8 or 4) of random pixels: runs of one value, pixels
// stored as they are (odd counts padded), jumps right and down, rows ended early and runs past
// a row's end; the last row ends early with the end of the bitmap when endEarly.
QByteArray RandomRuns(std::mt19937& random, int width, int height, int bits, bool endEarly) {
  QByteArray runs;
  const auto index = [&] { return int(random() % (bits == 8 ? 256 : 16)); };
  const auto packed = [&](int a, int b) { return char(bits == 8 ? a : a << 4 | b); };
  for (int row = 0; row < height;) {
    int x = 0;
    while (x < width) {
      const int pick = int(random() % 100);
      if (pick < 40) {  // one value (past the row's end now and then)
        const int count = 1 + int(random() % std::min(12, width - x + (pick < 3 ? 5 : 0)));
        runs += char(count), runs += packed(index(), index());
        x += count;
      } else if (pick < 85) {  // stored pixels
        const int count = std::min(3 + int(random() % 14), width - x);
        if (count < 3) break;
        runs += '\0', runs += char(count);
        QByteArray stored;
        for (int i = 0; i < count; i += bits == 8 ? 1 : 2) stored += packed(index(), index());
        if (stored.size() % 2 != 0) stored += '\0';
        runs += stored;
        x += count;
      } else if (pick < 92) {  // a jump
        const int right = int(random() % 6), down = int(random() % 2);
        runs += QByteArray("\0\2", 2) + char(right) + char(down);
        x += right;
        if (down > 0) row += down, x = width;  // the rest of the row is 0; go on below
      } else if (pick < 96) {  // the row ended early
        break;
      }
    }
    if (++row >= height || (endEarly && row == height - 1)) break;
    runs += QByteArray("\0\0", 2);
  }
  return runs + QByteArray("\0\1", 2);
}

// The toolkit's decode of the file put right and made opaque: what the kit made of every BMP
// before it read them by rows. Null when the toolkit refuses it.
QImage Reference(const QByteArray& file) {
  QByteArray bytes = file;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  QImage image;
  if (!reader.read(&image)) return {};
  if (!MendBmpPixels(reinterpret_cast<const uchar*>(file.constData()), file.size(), &image)) return {};
  return MakeOpaque(image);
}

// The rows ReadBmpRows hands on, made opaque; null when it does not read the file.
QImage ReadByRows(const QByteArray& file) {
  const auto* data = reinterpret_cast<const uchar*>(file.constData());
  const QSize size = RowBmpSize(data, file.size());
  const int channels = BmpRowChannels(data, file.size());
  if (size.isEmpty() || channels == 0) return {};
  QImage rows(size, QImage::Format_RGB32);
  rows.fill(qRgb(1, 2, 3));
  int next = 0;
  const bool read = ReadBmpRows(data, file.size(), [&](int y, const uchar* pixels) {
    EXPECT_EQ(y, next++);
    png_rows::OpaqueRow(pixels, size.width(), channels, reinterpret_cast<QRgb*>(rows.scanLine(y)));
  }, false);
  if (!read) return {};
  EXPECT_EQ(next, size.height());
  return rows;
}

QImage RowsOfFile(const QString& path) {
  const PictureInfo info = ProbePictureFile(path);
  QImage rows(info.width, info.height, QImage::Format_RGB32);
  rows.fill(qRgb(1, 2, 3));
  DecodePictureRows(path, [&](int y, const QRgb* row) {
    std::copy_n(row, rows.width(), reinterpret_cast<QRgb*>(rows.scanLine(y)));
  });
  return rows;
}

QByteArray Masks(std::initializer_list<qint64> masks) {
  QByteArray bytes;
  for (qint64 m : masks) bytes += Le32(m);
  return bytes;
}

struct Case {
  const char* what;
  Bmp bmp;
  bool byRows;  // read by the row reader; else left to the toolkit's decoder
};

std::vector<Case> Cases(std::mt19937& random, int w, int h) {
  const auto rows = [&](int bits) { return RandomRows(random, w, h, bits); };
  const auto palette = [&](int colours, int entry = 4) { return RandomPalette(random, colours, entry); };
  return {
      {"8 bits, 256 colours", {.width = w, .height = h, .bits = 8, .palette = palette(256), .pixels = rows(8)}, true},
      {"8 bits, 20 colours and indices beyond them",
       {.width = w, .height = h, .bits = 8, .colours = 20, .palette = palette(20), .pixels = rows(8)}, true},
      {"8 bits, top down", {.width = w, .height = -h, .bits = 8, .palette = palette(256), .pixels = rows(8)}, true},
      {"4 bits", {.width = w, .height = h, .bits = 4, .palette = palette(16), .pixels = rows(4)}, true},
      {"1 bit", {.width = w, .height = h, .bits = 1, .palette = Le32(0x102030) + Le32(0xF0E0D0), .pixels = rows(1)}, true},
      {"1 bit, the light colour first",
       {.width = w, .height = h, .bits = 1, .palette = Le32(0xF0E0D0) + Le32(0x102030), .pixels = rows(1)}, true},
      {"RLE8", {.width = w, .height = h, .bits = 8, .compression = 1, .palette = palette(256),
                .pixels = RandomRuns(random, w, h, 8, false)}, true},
      {"RLE8, top down, ended early", {.width = w, .height = -h, .bits = 8, .compression = 1, .palette = palette(256),
                                       .pixels = RandomRuns(random, w, h, 8, true)}, true},
      {"RLE4", {.width = w, .height = h, .bits = 4, .compression = 2, .palette = palette(16),
                .pixels = RandomRuns(random, w, h, 4, true)}, true},
      {"16 bits, 5-5-5", {.width = w, .height = h, .bits = 16, .pixels = rows(16)}, true},
      {"16 bits, 5-6-5 bit fields",
       {.width = w, .height = h, .bits = 16, .compression = 3, .masks = Masks({0xF800, 0x07E0, 0x001F}),
        .pixels = rows(16)}, true},
      {"16 bits, 4-4-4-4 with alpha, version 4 header",
       {.headerSize = 108, .width = w, .height = h, .bits = 16, .compression = 3,
        .masks = Masks({0x0F00, 0x00F0, 0x000F, 0xF000}), .pixels = rows(16)}, true},
      {"16 bits, 1-5-5-5 with alpha, version 5 header",
       {.headerSize = 124, .width = w, .height = h, .bits = 16, .compression = 3,
        .masks = Masks({0x7C00, 0x03E0, 0x001F, 0x8000}), .pixels = rows(16)}, true},
      {"24 bits, version 5 header", {.headerSize = 124, .width = w, .height = h, .bits = 24, .pixels = rows(24)}, true},
      {"32 bits, the fourth byte unused", {.width = w, .height = h, .bits = 32, .pixels = rows(32)}, true},
      {"32 bits, bit fields",
       {.width = w, .height = h, .bits = 32, .compression = 3, .masks = Masks({0xFF, 0xFF00, 0xFF0000}),
        .pixels = rows(32)}, true},
      {"32 bits, bit fields with alpha, version 5 header",
       {.headerSize = 124, .width = w, .height = h, .bits = 32, .compression = 3,
        .masks = Masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}), .pixels = rows(32)}, true},
      {"32 bits, 5-6-5 bit fields",
       {.width = w, .height = h, .bits = 32, .compression = 3, .masks = Masks({0xF800, 0x07E0, 0x001F}),
        .pixels = rows(32)}, true},
      {"OS/2, 8 bits", {.headerSize = 12, .width = w, .height = h, .bits = 8, .palette = palette(256, 3),
                        .pixels = rows(8)}, true},
      {"OS/2, 24 bits", {.headerSize = 12, .width = w, .height = h, .bits = 24, .pixels = rows(24)}, true},
      {"OS/2 2, 4 bits", {.headerSize = 64, .width = w, .height = h, .bits = 4, .palette = palette(16),
                          .pixels = rows(4)}, true},
      // Without bit fields the decoder's own masks, whatever a larger header says.
      {"16 bits, version 5 header, no bit fields",
       {.headerSize = 124, .width = w, .height = h, .bits = 16, .masks = Masks({0xF800, 0x07E0, 0x001F}),
        .pixels = rows(16)}, true},
      {"32 bits, version 5 header, no bit fields, alpha mask",
       {.headerSize = 124, .width = w, .height = h, .bits = 32, .masks = Masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
        .pixels = rows(32)}, true},
      {"32 bits, version 4 header, no bit fields, other masks",
       {.headerSize = 108, .width = w, .height = h, .bits = 32, .masks = Masks({0xFF, 0xFF00, 0xFF0000, 0}),
        .pixels = rows(32)}, true},
      {"32 bits, version 5 header, no bit fields, other masks and alpha",
       {.headerSize = 124, .width = w, .height = h, .bits = 32, .masks = Masks({0xFF, 0xFF00, 0xFF0000, 0xFF000000}),
        .pixels = rows(32)}, true},
      // Left to the toolkit: masks of more than 8 bits, an alpha mask without bit fields but a
      // 32-bit picture's top byte, a 1-bit picture of one colour; a header of 56 bytes, which
      // the toolkit refuses.
      {"32 bits, 10-bit masks",
       {.width = w, .height = h, .bits = 32, .compression = 3, .masks = Masks({0x3FF00000, 0xFFC00, 0x3FF}),
        .pixels = rows(32)}, false},
      {"16 bits, version 4 header, no bit fields, an alpha mask",
       {.headerSize = 108, .width = w, .height = h, .bits = 16, .masks = Masks({0x7C00, 0x03E0, 0x001F, 0x8000}),
        .pixels = rows(16)}, false},
      {"32 bits, version 5 header, no bit fields, a small alpha mask",
       {.headerSize = 124, .width = w, .height = h, .bits = 32, .masks = Masks({0xFF0000, 0xFF00, 0xFF, 0x0F000000}),
        .pixels = rows(32)}, false},
      {"1 bit, one colour", {.width = w, .height = h, .bits = 1, .colours = 1, .palette = Le32(0x405060),
                             .pixels = rows(1)}, false},
      {"header of 56 bytes", {.headerSize = 56, .width = w, .height = h, .bits = 24, .pixels = rows(24)}, false},
  };
}

TEST(BmpRows, EveryKindReadByRowsIsTheToolkitsPictureAndReducesAsItsPng) {
  std::mt19937 random(55);
  for (const QSize size : {QSize(37, 13), QSize(203, 131)}) {
    for (const Case& c : Cases(random, size.width(), size.height())) {
      SCOPED_TRACE(::testing::Message() << c.what << " at " << size.width() << " x " << size.height());
      const QByteArray file = BmpFile(c.bmp);
      const QImage reference = Reference(file);
      const QImage rows = ReadByRows(file);
      EXPECT_EQ(!rows.isNull(), c.byRows);
      const QString path = WriteFile(TestPath("kind.bmp"), file);
      if (reference.isNull()) {  // refused by the toolkit: damaged for the kit as well
        EXPECT_THROW(DecodePictureFile(path, 9), ImagingError);
        continue;
      }
      ASSERT_EQ(reference.size(), size);
      EXPECT_EQ(RowsOfFile(path), reference);
      EXPECT_EQ(DecodePictureFile(path), reference);
      if (!c.byRows) continue;
      EXPECT_EQ(rows, reference);
      EXPECT_TRUE(ReadsScaled(file.left(64)));
      const QString png = TestPath("kind.png");
      ASSERT_TRUE(reference.save(png, "PNG"));
      QImage nearest;
      EXPECT_TRUE(ReadBmpNearest(reinterpret_cast<const uchar*>(file.constData()), file.size(),
                                 ReducedSize(size, 9), &nearest, false));
      EXPECT_EQ(nearest, DecodePictureFileNearest(png, 9));
      for (int side : {9, 30, 100}) {
        EXPECT_EQ(DecodePictureFile(path, side), DecodePictureFile(png, side)) << side;
        EXPECT_EQ(DecodePictureFileNearest(path, side), DecodePictureFileNearest(png, side)) << side;
      }
    }
  }
}

// A file cut inside its rows or runs is refused by every read, reduced or not.
TEST(BmpRows, CutFilesAreRefused) {
  std::mt19937 random(7);
  for (const Case& c : Cases(random, 64, 40)) {
    if (!c.byRows) continue;
    SCOPED_TRACE(c.what);
    const QByteArray file = BmpFile(c.bmp);
    const QString path = WriteFile(TestPath("cut.bmp"), file.left(file.size() - file.size() / 5));
    EXPECT_TRUE(ReadByRows(file.left(file.size() - file.size() / 5)).isNull() ||
                c.bmp.compression == 1 || c.bmp.compression == 2);
    EXPECT_THROW(DecodePictureFile(path, 16), ImagingError);
    EXPECT_THROW(CheckPictureFile(path, 16), ImagingError);
    EXPECT_THROW(DecodePictureRows(path, [](int, const QRgb*) {}), ImagingError);
    EXPECT_THROW(DecodePictureFileNearest(path, 16), ImagingError);
  }
}

// Files damaged anywhere (header, masks, palette, runs, rows) are read within their bytes or
// declined: the sanitizer build sees every read.
TEST(BmpRows, DamagedFilesAreReadWithinTheirBytes) {
  std::mt19937 random(99);
  for (const Case& c : Cases(random, 29, 11)) {
    SCOPED_TRACE(c.what);
    const QByteArray file = BmpFile(c.bmp);
    for (int n = 0; n < 300; ++n) {
      QByteArray damaged = file.left(qsizetype(random() % (file.size() + 1)));
      for (int flips = 1 + int(random() % 4); flips > 0 && !damaged.isEmpty(); --flips) {
        // Mostly the first 140 bytes: header, masks and palette.
        const qsizetype at = random() % 2 == 0 ? qsizetype(random() % std::min<qsizetype>(140, damaged.size()))
                                              : qsizetype(random() % damaged.size());
        damaged[at] = static_cast<char>(random() & 0xFF);
      }
      // A copy of exactly its size, so that a read past the end is seen.
      std::vector<uchar> bytes(damaged.begin(), damaged.end());
      const QSize size = RowBmpSize(bytes.data(), qint64(bytes.size()));
      int rows = 0;
      if (ReadBmpRows(bytes.data(), qint64(bytes.size()), [&](int, const uchar*) { ++rows; }, false))
        EXPECT_EQ(rows, size.height());
    }
  }
}

}  // namespace
}  // namespace trinkora::imaging
