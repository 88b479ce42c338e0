#pragma once
// BMPs read row by row from the file's bytes, in the pixels the toolkit's decoder gives them
// once bmp_pixels.h has put them right, so a BMP of any size is reduced, checked or handed on
// in the memory of a few rows:
// - uncompressed, of 1, 4 or 8 bits a pixel over a palette, or of 16, 24 or 32 bits, with the
//   header of 40 bytes, the old OS/2 one of 12, the OS/2 one of 64 or the later Windows ones of
//   108 and 124;
// - with bit fields (16 or 32 bits, each channel in at most 8 bits that lie together; the alpha
//   one read from the larger headers and the alpha bit-fields kind);
// - run-length compressed (RLE8, RLE4): their runs go up the picture, so a first pass notes
//   where each row's runs begin, and the rows are then read top down from there.
// Without bit fields a 16- or 32-bit picture has the decoder's own masks, whatever a larger
// header says, and a 32-bit one the alpha of its top byte where such a header names it. Any
// other BMP (a header of another size, wider bit fields, another alpha mask without bit fields,
// a 1-bit picture of other than two colours) is left to the toolkit's decoder, which holds it
// whole.
//
// Internal to the imaging kit.

#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <cstdint>
#include <functional>

namespace trinkora::imaging {

// The size of a BMP these readers take, from the first bytes of its file (its header in full;
// the palette and masks need not be there); empty for any other file.
QSize RowBmpSize(const uchar* data, std::int64_t size);

// The channels of the rows ReadBmpRows hands on for the whole file: 3 (8-bit RGB) or 4 (8-bit
// RGBA, for a picture with an alpha channel); 0 for a file it does not read.
int BmpRowChannels(const uchar* data, std::int64_t size);

// Hands the rows of such a BMP on top to bottom, BmpRowChannels bytes a pixel. False, with
// nothing handed on, for any other file or one shorter than its rows. mapped: data is a
// mapping of the file, whose pages read are given back as the reader goes (they stay in the
// system's cache).
bool ReadBmpRows(const uchar* data, std::int64_t size,
                 const std::function<void(int y, const uchar* pixels)>& row, bool mapped);

// Reads such a BMP at the smaller size target (or its own), its rows averaged and scaled down as
// they come (as the PNG readers reduce theirs); with keep false every row is only read. False
// as ReadBmpRows is, or when the picture cannot be allocated.
bool ReadBmpReduced(const uchar* data, std::int64_t size, QSize target, bool keep,
                    QImage* image, bool mapped);

// The same reduction with each pixel of the smaller picture the picture's pixel nearest its
// centre, no colours mixed (DecodePictureFileNearest's).
bool ReadBmpNearest(const uchar* data, std::int64_t size, QSize target, QImage* image,
                    bool mapped);

}  // namespace trinkora::imaging
