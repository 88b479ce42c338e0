#include "platform/imaging/bmp_pixels.h"
#include "platform/imaging/picture_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Whether a JPEG or BMP file is as long as its own structure says: the toolkit's decoders grey
// out or leave blank what a cut file lacks, so the kit refuses such files from their bytes.

namespace trinkora::imaging {

bool JpegLooksComplete(const uchar* d, qint64 n) { return JpegLooksComplete(d, n, BytesDone()); }

bool JpegLooksComplete(const uchar* d, qint64 n, const BytesDone& done) {
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return true;
  qint64 i = 2;
  while (i < n) {
    if (d[i] != 0xFF) return true;  // not a marker where one belongs: the decoder judges
    while (i < n && d[i] == 0xFF) ++i;
    if (i >= n) return false;
    const uchar marker = d[i++];
    if (marker == 0xD9) return true;                                     // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (i + 2 > n) return false;
    const int length = (d[i] << 8) | d[i + 1];
    if (length < 2) return true;
    i += length;
    if (i > n) return false;
    if (marker != 0xDA) continue;
    // Entropy-coded data runs to the next marker; FF 00 is a data byte, FF D0-D7 a restart.
    for (;;) {
      if (done) done(d + i);
      const void* found = std::memchr(d + i, 0xFF, static_cast<size_t>(n - i));
      if (found == nullptr) return false;
      i = static_cast<const uchar*>(found) - d;
      if (i + 1 >= n) return false;
      const uchar next = d[i + 1];
      if (next == 0xFF) {
        ++i;
      } else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        i += 2;
      } else {
        break;
      }
    }
  }
  return false;
}

namespace {

// Follows the runs of an RLE8 or RLE4 picture (bits 8 or 4) from `at`: the data is complete when
// it reaches the end-of-bitmap code or has ended its last row. Data cut before either is damage;
// the pixels a whole bitmap's runs leave out take palette index 0 (bmp_pixels.h).
bool RunLengthDataLooksComplete(const uchar* d, qint64 n, qint64 at, qint64 bits, qint64 rows,
                                const BytesDone& done) {
  qint64 row = 0;
  while (row < rows) {
    if (done) done(d + std::min(at, n));
    if (at + 2 > n) return false;
    const uchar count = d[at], code = d[at + 1];
    at += 2;
    if (count != 0) continue;    // a run of one value
    if (code == 1) return true;  // end of bitmap
    if (code == 0) {             // end of line
      ++row;
    } else if (code == 2) {  // move right and down
      if (at + 2 > n) return false;
      row += d[at + 1];
      at += 2;
    } else {  // `code` pixels stored as they are, padded to an even number of bytes
      const qint64 bytes = (code * bits + 7) / 8;
      at += bytes + bytes % 2;
      if (at > n) return false;
    }
  }
  return true;
}

// Where a BMP's header, colour masks and palette end, as the decoder reads them: the masks of
// a 40-byte header follow it (three, four with alpha), and a picture of up to 8 bits has a
// palette of the colours it says it uses, or of all its bits can tell (3 bytes a colour in the
// old OS/2 header, else 4).
qint64 BmpHeaderEnd(qint64 headerSize, qint64 bits, qint64 compression, qint64 colours) {
  qint64 end = 14 + headerSize;
  if (headerSize == 40 && (bits == 16 || bits == 32)) {
    if (compression == 3) end += 12;
    if (compression == 6) end += 16;
  }
  if (bits >= 1 && bits <= 8) {
    const qint64 count = colours != 0 ? colours : qint64{1} << bits;
    end += count * (headerSize == 12 ? 3 : 4);
  }
  return end;
}

}  // namespace

bool BmpLooksComplete(const uchar* d, qint64 n, const BytesDone& done) {
  const std::optional<BmpFields> fields = ReadBmpFields(d, n);
  if (!fields) return true;
  const auto [dataOffset, headerSize, width, height, bits, compression, colours] = *fields;
  // The decoder reads the header, its colour masks and palette, and seeks forward to the
  // pixel data only: from an offset inside them it would read rows from after the palette and
  // leave the last ones unfilled, however long the file. Such an offset is damage.
  if (dataOffset < BmpHeaderEnd(headerSize, bits, compression, colours)) return false;
  if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4))
    return RunLengthDataLooksComplete(d, n, dataOffset, bits, std::abs(height), done);
  // Uncompressed rows have a size known in advance: 0 plain, 3 and 6 with bit fields. The
  // header's fields are anyone's numbers: a size that does not fit in 64 bits is far beyond
  // any file, so it is incomplete.
  if (compression != 0 && compression != 3 && compression != 6) return true;
  qint64 rowBits = 0, pixelBytes = 0, needed = 0;
  if (__builtin_mul_overflow(std::abs(width), bits, &rowBits) ||
      __builtin_add_overflow(rowBits, qint64{31}, &rowBits) ||
      __builtin_mul_overflow(rowBits / 32, qint64{4}, &rowBits) ||
      __builtin_mul_overflow(rowBits, std::abs(height), &pixelBytes) ||
      __builtin_add_overflow(dataOffset, pixelBytes, &needed))
    return false;
  return n >= needed;
}

}  // namespace trinkora::imaging
