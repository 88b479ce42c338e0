#include "platform/imaging/bmp_pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace trinkora::imaging {

namespace {

qint64 U16(const uchar* d, qint64 at) { return qint64(d[at]) | qint64(d[at + 1]) << 8; }
qint64 U32(const uchar* d, qint64 at) { return U16(d, at) | U16(d, at + 2) << 16; }
qint64 S32(const uchar* d, qint64 at) {
  return qint64(static_cast<qint32>(static_cast<quint32>(U32(d, at))));
}

// Lays the runs of an RLE8 or RLE4 bitmap (bits 8 or 4) from `at` onto the decoded picture's
// palette indices, which all start at 0: rows from the bottom up (top down when the header's
// height is negative). A run is cut at its row's end; the bitmap ends at its end code, below
// its last row or where the data ends.
void LayRuns(const uchar* d, qint64 n, qint64 at, int bits, bool topDown, QImage& image) {
  image.fill(0u);
  const int width = image.width(), height = image.height();
  int x = 0, row = 0;
  while (row < height && at + 2 <= n) {
    uchar* line = image.scanLine(topDown ? row : height - 1 - row);
    const auto put = [&](int index) {
      if (x < width) line[x++] = static_cast<uchar>(index);
    };
    const int count = d[at], code = d[at + 1];
    at += 2;
    if (count != 0) {  // count pixels of one value, in RLE4 two that alternate
      for (int i = 0; i < count; ++i) put(bits == 8 ? code : i % 2 == 0 ? code >> 4 : code & 15);
    } else if (code == 0) {  // end of line
      x = 0;
      ++row;
    } else if (code == 1) {  // end of bitmap
      return;
    } else if (code == 2) {  // move right and down
      if (at + 2 > n) return;
      x = std::min(width, x + d[at]);
      row += d[at + 1];
      at += 2;
    } else {  // `code` pixels stored as they are, padded to an even number of bytes
      const qint64 bytes = (qint64(code) * bits + 7) / 8;
      if (at + bytes > n) return;
      for (int i = 0; i < code; ++i) {
        const uchar b = d[at + (bits == 8 ? i : i / 2)];
        put(bits == 8 ? b : i % 2 == 0 ? b >> 4 : b & 15);
      }
      at += bytes + bytes % 2;
    }
  }
}

// For a channel kept in the bits of mask, the decoder's 8-bit value (those bits shifted up to
// the top of the byte) to the value scaled to the full range, rounded; the same value for a
// channel of 8 bits or more, none, or bits that do not lie together (left as decoded).
std::array<uchar, 256> ScaledLevels(quint32 mask) {
  std::array<uchar, 256> levels{};
  for (int i = 0; i < 256; ++i) levels[i] = static_cast<uchar>(i);
  const quint32 bits = mask >> std::countr_zero(mask | 0x80000000u);
  const int width = std::popcount(bits);
  if (mask == 0 || (bits & (bits + 1)) != 0 || width >= 8) return levels;
  const int top = (1 << width) - 1;
  for (int i = 0; i < 256; ++i) levels[i] = static_cast<uchar>(((i >> (8 - width)) * 255 + top / 2) / top);
  return levels;
}

// Scales the channels of a 16-bit picture: 5-5-5 without compression, else the masks of the
// bit fields (after a 40-byte header, or in a larger one, whose alpha mask counts as well).
void ScaleChannels(const uchar* d, qint64 n, const BmpFields& f, QImage& image) {
  quint32 masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
  if (f.compression == 3) {
    if (n < 66) return;
    for (int i = 0; i < 3; ++i) masks[i] = static_cast<quint32>(U32(d, 54 + 4 * i));
    masks[3] = f.headerSize >= 108 && n >= 70 ? static_cast<quint32>(U32(d, 66)) : 0;
  }
  const bool alpha = image.format() == QImage::Format_ARGB32;
  if (!alpha && image.format() != QImage::Format_RGB32) return;
  const auto red = ScaledLevels(masks[0]), green = ScaledLevels(masks[1]),
             blue = ScaledLevels(masks[2]), opacity = ScaledLevels(alpha ? masks[3] : 0);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      line[x] = qRgba(red[qRed(p)], green[qGreen(p)], blue[qBlue(p)], opacity[qAlpha(p)]);
    }
  }
}

}  // namespace

std::optional<BmpFields> ReadBmpFields(const uchar* d, qint64 n) {
  if (n < 26 || d[0] != 'B' || d[1] != 'M') return std::nullopt;
  BmpFields f;
  f.dataOffset = U32(d, 10), f.headerSize = U32(d, 14);
  if (f.headerSize == 12) {  // the old OS/2 header
    f.width = U16(d, 18), f.height = U16(d, 20), f.bits = U16(d, 24);
  } else if (f.headerSize >= 40 && n >= 54) {
    f.width = S32(d, 18), f.height = S32(d, 22), f.bits = U16(d, 28), f.compression = U32(d, 30);
    f.colours = U32(d, 46);
  } else {
    return std::nullopt;
  }
  return f;
}

bool MendBmpPixels(const uchar* d, qint64 n, QImage* image) {
  const std::optional<BmpFields> f = ReadBmpFields(d, n);
  if (!f) return true;
  const bool runs = (f->compression == 1 && f->bits == 8) || (f->compression == 2 && f->bits == 4);
  if (runs) {
    if (image->format() != QImage::Format_Indexed8 || image->width() != f->width ||
        image->height() != std::abs(f->height))
      return false;
    LayRuns(d, n, f->dataOffset, static_cast<int>(f->bits), f->height < 0, *image);
  } else if (f->bits == 16 && (f->compression == 0 || f->compression == 3)) {
    ScaleChannels(d, n, *f, *image);
  }
  return true;
}

}  // namespace trinkora::imaging
