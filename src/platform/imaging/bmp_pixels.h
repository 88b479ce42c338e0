#pragma once
// The pixels of a BMP where the toolkit's decoder leaves them wrong, put right from the file's
// bytes after it has read the file:
// - A run-length compressed picture (RLE8, RLE4) may end a row early, jump ahead or end before
//   its last row; the decoder leaves the pixels no run writes as the memory held them. Here the
//   runs are laid again onto a picture of palette index 0, what other readers show there.
// - A picture of 16 bits a pixel keeps each channel in a few bits (5-5-5, 5-6-5, 4-4-4-4,
//   a 1-bit alpha), which the decoder shifts up instead of scaling: full red came out 248, a
//   set 1-bit alpha half transparent. Here each channel is scaled to the full range.

#include <QImage>
#include <QtGlobal>

#include <optional>

namespace trinkora::imaging {

// The fields of a BMP header that the decoder's reading depends on; nothing when the bytes do
// not begin with a BMP header it reads (the old OS/2 one of 12 bytes, or one of 40 or more).
struct BmpFields {
  qint64 dataOffset = 0, headerSize = 0, width = 0, height = 0, bits = 0, compression = 0,
         colours = 0;
};
std::optional<BmpFields> ReadBmpFields(const uchar* data, qint64 size);

// Puts right the picture the decoder made of the BMP file data (size bytes): see above. False
// when the picture is not what the header says (then it is refused as damaged).
bool MendBmpPixels(const uchar* data, qint64 size, QImage* image);

}  // namespace trinkora::imaging
