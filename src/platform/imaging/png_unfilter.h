#pragma once
// The PNG reader's undoing of the row filters (None, Sub, Up, Average, Paeth), in place; the
// filters that depend on the pixel to the left run on vector lanes where the build has SSE2.

#include <QtGlobal>

#include <cstddef>

namespace trinkora::imaging {

// Undoes the filter of one row (filter byte first, then stride bytes) in place; up is the
// previous row's pixels, unfiltered (null for the first row); bpp is 3 or 4 bytes a pixel.
// False for an unknown filter.
bool UnfilterPngRow(uchar* row, const uchar* up, std::size_t stride, int bpp);

}  // namespace trinkora::imaging
