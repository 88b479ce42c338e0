#pragma once
// PNGs of every kind read row by row through libpng: grey, grey with alpha, palette, RGB and
// RGBA, of any bit depth, with or without a transparent colour, interlaced or not. Each row
// comes as 8-bit RGBA (16-bit channels rounded to 8, the transparent colour made transparent,
// grey and palette expanded) and is laid over white as the kit makes every picture opaque, the
// same pixels the toolkit's whole decode gives. So such a picture of any size is checked,
// reduced, cut to a region or handed on row by row without being held whole.
//
// An interlaced picture has its rows in seven passes over the picture: the first six hold the
// even rows, the last the odd ones, whole. It is read in strips of rows, each from a fresh read
// of the file that stops once the strip is complete: the strip's even rows are put together
// (at most PngStripBytes() of them), and each odd row is handed on as the last pass brings it.
// So the picture is held a strip's even rows at a time and read as often as it has strips (the
// last read goes through the whole file and checks it). A region's strips end at its last row,
// so a region read holds no even rows below it.
//
// An orientation chunk (eXIf) is ignored: the toolkit's PNG decoder does not turn a picture by
// it either, so a photo's PNG gives the same pixels on every path.

#include "platform/imaging/png_reader.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace trinkora::imaging {

// The most bytes of pixels an interlaced picture's strip holds of its even rows: 96 MiB, unless a
// test has set another number to see pictures of a few rows read in several strips.
std::int64_t PngStripBytes();
void SetPngStripBytes(std::int64_t bytes);

// The size a PNG's header gives, of any kind; empty for any other file.
QSize AnyPngSize(const QByteArray& start);

// What a read made of the file.
enum class PngRead {
  Read,      // read in full (or down to the region's last row)
  Declined,  // not a PNG (or not wanted so): the toolkit's decoder must read it
  Damaged,   // libpng found it damaged or incomplete
};

// done is told, as for the 8-bit reader (png_reader.h), the place in data before which no byte
// is needed any more.
//
// The file at target (its own size or smaller, each pixel the average of the pixels that fall
// on it, as ReadSimplePng reduces), or only checked when keep is false.
PngRead ReadAnyPng(const uchar* data, std::int64_t size, QSize target, bool keep, QImage* image,
                   const BytesDone& done = {});
// The file at the smaller size target, each pixel the picture's pixel nearest its centre.
PngRead ReadAnyPngNearest(const uchar* data, std::int64_t size, QSize target, QImage* image,
                          const BytesDone& done = {});
// Every row handed on in order, opaque (rows may have been handed on before damage is found).
PngRead ReadAnyPngRows(const uchar* data, std::int64_t size, const RowsOut& rows,
                       const BytesDone& done = {});
// Only the pixels of region (inside the picture), the reading stopped below it: damage further
// on goes unseen, so this is for pictures already checked whole.
PngRead ReadAnyPngRegion(const uchar* data, std::int64_t size, QRect region, QImage* image,
                         const BytesDone& done = {});

// The file's rows as 8-bit RGBA into *image (Format_RGBA8888, or Format_RGBX8888 where the file
// has no transparency), not laid over white: the whole picture as the 16-bit path holds it.
PngRead ReadAnyPngRgba(const uchar* data, std::int64_t size, QImage* image);

}  // namespace trinkora::imaging
