#pragma once
// A reader of the PNGs that photos are kept as: 8 bits per channel, RGB or RGBA, without
// interlacing. It reads the file's chunks (every CRC checked), inflates the image data and
// undoes the row filters row by row, and hands each row on as it is made: kept whole, averaged
// down to a smaller size while it reads, or only checked. A picture of any size is so checked
// or reduced in the memory of a few rows, and several can be read at once.
//
// The PNGs the kit writes name the bands their image data was compressed in (png_band_table.h):
// those are inflated and unfiltered band by band on the worker threads (pictures read side by
// side share them), their checksum combined from the bands'. Each worker holds a few rows of its band, or, for a picture reduced while
// it is read (its rows are averaged in order), the band whole (at most 2 MiB) until its turn.
// Where the table does not fit the file in every point, the data is read as one stream as it
// is for any other PNG, which reads the picture or finds the damage as ever.
//
// It takes only files that are plainly sound and of that kind. Anything else (other kinds of
// PNG, a critical chunk it does not know, a transparent colour, and any damage) it leaves to
// libpng (png_any_reader.h) or the general decoder, which read every PNG and judge damage as
// ever: a damaged file is refused exactly as before, only a little later. Every other
// ancillary chunk changes no pixel and is only checked, an orientation (eXIf) among them: the
// toolkit's decoder does not turn a PNG by it, so the picture is the same either way.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>

namespace trinkora::imaging {

// Whether a file beginning with these bytes (at least 33) is an 8-bit RGB or RGBA PNG without
// interlacing, of the kind this reader may take.
bool IsSimplePng(const QByteArray& start);
// The size such a PNG's header gives; empty for any other file. It is read from the header
// chunk alone: the chunks that follow it (a band table among them) may reach past the first
// bytes, where the toolkit's probe, which reads on to the image data, finds no size.
QSize SimplePngSize(const QByteArray& start);

// A picture of size full wanted at the smaller size target is first averaged in blocks of this
// many pixels a side while it is read (the largest whole number that leaves both sides at least
// as large as the target), then scaled smoothly to the target.
int SimplePngBlockFactor(QSize full, QSize target);

// Reads the PNG file in data (size bytes). target is the size wanted: the picture's own size,
// or a smaller one (each pixel of it the average of the picture's pixels that fall on it). With
// keep false nothing is made, every row is only decoded. Transparent pixels are laid over white
// as the kit makes every picture opaque; the result is Format_RGB32.
//
// False when the file is not of that kind or anything in it is out of the ordinary, damage
// included: then the general decoder must read it. True when it was read in full; *image holds
// the picture when keep.
//
// done, when given, is told as the reader goes the place in data before which it needs no byte
// any more (it may be told the same place again): a file mapped into memory can so give back
// the pages read, and a large picture holds no more of its file than of its pixels.
using BytesDone = std::function<void(const uchar* before)>;
bool ReadSimplePng(const uchar* data, std::int64_t size, QSize target, bool keep, QImage* image,
                   const BytesDone& done = {});

// Reads the PNG file as ReadSimplePng does, at the smaller size target, each pixel of it the
// picture's pixel nearest its centre: no colour is mixed with another, so a colour key's edges
// stay exact. False as ReadSimplePng is.
bool ReadSimplePngNearest(const uchar* data, std::int64_t size, QSize target, QImage* image,
                          const BytesDone& done = {});

// Reads the PNG file as ReadSimplePng does at full size, handing each row on as it is made
// (opaque, the pixels of a Format_RGB32 row), in order, instead of keeping the picture. False
// as ReadSimplePng is; rows may have been handed on before damage is found.
using RowsOut = std::function<void(int y, const QRgb* row)>;
bool ReadSimplePngRows(const uchar* data, std::int64_t size, const RowsOut& rows,
                       const BytesDone& done = {});

// How many pictures this program has read in the bands of a band table: for tests and
// benchmarks, to tell the path taken.
std::uint64_t PngBandedReads();

// Reads only the pixels of region (which must lie inside the picture) into *image, stopping
// after the region's last row. The chunks are all checked, but the image data below the
// region is not inflated, so damage there goes unseen: for pictures already checked whole,
// such as those of an open document. False as ReadSimplePng is; done as for ReadSimplePng.
bool ReadSimplePngRegion(const uchar* data, std::int64_t size, QRect region, QImage* image,
                         const BytesDone& done = {});

// Reads the pixels of region as ReadSimplePngRegion does, scaled to target (no larger than the
// region): its blocks averaged as the rows come (SimplePngBlockFactor of the region and the
// target), the rest of the way scaled smoothly, so only the region's reduction is ever held
// and the rows outside it are only unfiltered. False as ReadSimplePngRegion is.
bool ReadSimplePngRegionScaled(const uchar* data, std::int64_t size, QRect region, QSize target,
                               QImage* image, const BytesDone& done = {});

}  // namespace trinkora::imaging
