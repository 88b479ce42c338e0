#pragma once
// Uncompressed BMPs of 24 bits a pixel (what most programs write for a photo) read row by row
// from the file's bytes, in the pixels the toolkit's decoder gives them, so a BMP of any size is
// reduced, checked or handed on in the memory of a few rows. Any other BMP is left to the
// toolkit's decoder (and bmp_pixels.h), which holds it whole.
//
// Internal to the imaging kit.

#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <cstdint>
#include <functional>

namespace trinkora::imaging {

// The size of an uncompressed 24-bit BMP whose file begins with these bytes (its header in
// full); empty for any other file.
QSize PlainBmpSize(const uchar* data, std::int64_t size);

// Hands the rows of such a BMP on top to bottom as 8-bit RGB. False, with nothing handed on,
// for any other file or one shorter than its rows. mapped: data is a mapping of the file, whose
// pages read are given back as the reader goes (they stay in the system's cache).
bool ReadPlainBmpRows(const uchar* data, std::int64_t size,
                      const std::function<void(int y, const uchar* rgb)>& row, bool mapped);

// Reads such a BMP at the smaller size target (or its own), its rows averaged and scaled down as
// they come (as the PNG readers reduce theirs); with keep false every row is only read. False
// as ReadPlainBmpRows is, or when the picture cannot be allocated.
bool ReadPlainBmpReduced(const uchar* data, std::int64_t size, QSize target, bool keep,
                         QImage* image, bool mapped);

}  // namespace trinkora::imaging
