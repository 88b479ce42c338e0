#pragma once
// Reading picture files for the imaging kit: content-based format detection (BMP, JPEG, PNG),
// the size limits checked from the header before anything is allocated, and the checks that
// turn a damaged or truncated file into an ImagingError instead of a half-grey picture.

#include "platform/imaging/kit_image.h"
#include "platform/imaging/png_reader.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace trinkora::imaging {

// The picture's header: its format and the size it has once loaded (orientation applied).
PictureInfo ProbePictureFile(const QString& path);
// The decoded picture, opaque (Format_RGB32).
QImage DecodePictureFile(const QString& path);
// The same, scaled down (proportions kept, smoothly) so that its longer side is at most
// maxSide; a smaller picture comes as it is. A JPEG is decoded straight to about that size:
// the decoder still reads every block, so damage is found as in a full decode, at a fraction
// of the time and memory.
QImage DecodePictureFile(const QString& path, int maxSide);
// The decoded picture at a reduced size: sizeFor gets the picture's upright size and returns
// the size wanted (a JPEG is decoded straight to about that size, far faster than decoding in
// full and then shrinking). An empty size is an error.
QImage DecodePictureFileScaled(const QString& path, const std::function<QSize(QSize)>& sizeFor);
// The same reduction with each pixel of the smaller picture the picture's pixel nearest its
// centre, no colours mixed, so a colour key's edges stay exact; a PNG of any kind is read row
// by row without being held whole. Raises as DecodePictureFile does.
QImage DecodePictureFileNearest(const QString& path, int maxSide);
// Only the pixels of region (in the picture's own pixels, orientation applied) of a PNG of any
// kind or of a JPEG, read row by row down to the region's last row and no further (a JPEG's
// columns beside the region are not made into pixels; a turned one is read from the part of
// its file under the region and turned): damage below it goes unseen, so
// this is for pictures already checked whole. Nothing for any other picture, for a region not
// inside it, for one beyond the picture limits (refused from its header, before anything is
// allocated), or where anything is amiss; the caller then decodes the picture as ever.
std::optional<QImage> DecodePictureRegion(const QString& path, QRect region);
// The pixels of region of a JPEG whose orientation leaves its pixels as stored, scaled to
// scaled (no larger than the region): libjpeg decodes at the smallest of its reductions (1/2,
// 1/4, 1/8) that is not below scaled, only down to the region's last row, and only the
// region's part of that is scaled, so neither the picture nor its reduction is ever held
// whole (nor a progressive picture's coefficients: jpeg_reader.h keeps them in a file). For pictures already checked whole, as DecodePictureRegion; nothing for any other
// picture or where anything is amiss.
std::optional<QImage> DecodeJpegRegionScaled(const QString& path, QRect region, QSize scaled);
// The same for a PNG of 8-bit RGB or RGBA without interlacing (the simple reader's, png_reader.h):
// the rows down to the region's last are read and unfiltered, only the region's pixels are
// averaged down as they come, and the reduction is scaled to scaled; nothing for any other
// picture or where anything is amiss.
std::optional<QImage> DecodePngRegionScaled(const QString& path, QRect region, QSize scaled);
// The reduction (1, 2, 4 or 8) libjpeg decodes at when DecodeJpegRegionScaled reads region
// scaled to scaled: the largest of 1/2, 1/4, 1/8 not below scaled, halved until the region lies
// on whole reduced pixels.
int JpegRegionReduction(QRect region, QSize scaled);
// Hands the decoded picture's rows on top to bottom (opaque, the pixels of a Format_RGB32 row)
// without holding it: a PNG of any kind and a JPEG are read row by row (a JPEG its orientation
// turns a strip of rows at a time, each from the file's pixels under it); any other picture is
// decoded whole first. Raises as DecodePictureFile does (rows may
// have been handed on).
void DecodePictureRows(const QString& path, const std::function<void(int y, const QRgb* row)>& row);
// The size a picture of size full is kept at so that it has at most pixels pixels: full when
// it has no more, else scaled down with its proportions (each side rounded down, at least 1).
QSize ReducedToPixels(QSize full, qint64 pixels);
// Decodes the picture as DecodePictureFile(path, maxSide) does, raising the same errors, but
// keeps nothing: the decoder's own pixels are dropped without the conversion to the kit's
// format, which saves the time and memory of a picture that is only checked.
void CheckPictureFile(const QString& path, int maxSide = 0);
// The size (orientation applied) a picture will have, from the first bytes of its file; nothing
// when they do not hold a BMP, JPEG or PNG header in full.
std::optional<QSize> ProbePictureStart(const QByteArray& start);
// The size DecodePictureFile(path, maxSide) gives a picture of that size.
QSize ReducedSize(QSize size, int maxSide);
// The size a picture of size full is best decoded at to be shown at most side pixels on its
// longer side: divided by the largest of 8, 4 and 2 that leaves its longer side between three
// quarters of side and side (the reductions the JPEG decoder makes as it reads, so nothing is
// decoded larger and then scaled), else ReducedSize(full, side).
QSize ReducedForShowing(QSize full, int side);

// Whether the picture whose file begins with these bytes is decoded straight to a reduced size,
// never held whole: a JPEG (libjpeg scales its blocks) and a PNG of any kind (read row by row
// and averaged down as it goes; an interlaced one a strip of rows at a time). Any other picture
// is decoded whole and then scaled.
bool ReadsScaled(const QByteArray& start);
// The most pixels of four bytes that a decode holds at once, for a picture of upright size full
// whose file begins with start, decoded to target (which it keeps): the reduced picture where
// the decoder scales while it reads (a JPEG goes through the nearest power-of-two reduction
// first, an interlaced PNG through a strip of rows), else the whole picture and what is made of
// it (a PNG the decoder converts, such as grey or 16-bit, counts twice).
qint64 DecodePeakPixels(const QByteArray& start, QSize full, QSize target);

// The most pixels of four bytes a region read (DecodePictureRegion) holds, the region's own
// included, of a picture of upright size full whose file begins with start: a few rows beside
// the region (an interlaced PNG's strip of even rows); nothing for a kind not read by regions.
std::optional<qint64> RegionReadPeakPixels(const QByteArray& start, QSize full, QRect region);
// The same for DecodeJpegRegionScaled of a picture of width full: the region at libjpeg's
// reduction, a row of the picture and the scaled part.
qint64 JpegRegionScaledPeakPixels(int fullWidth, QRect region, QSize scaled);
// The same for DecodePngRegionScaled: the region's averaged blocks, the scaled part and the
// rows the reading goes through.
qint64 PngRegionScaledPeakPixels(int fullWidth, QRect region, QSize scaled);

// True unless a JPEG stream visibly ends before its end-of-image marker. Data it cannot follow
// is left to the decoder (true).
bool JpegLooksComplete(const uchar* data, qint64 size);
// The same, telling done as it goes how far it has scanned (ReadSimplePng's).
bool JpegLooksComplete(const uchar* data, qint64 size, const BytesDone& done);
// True unless a BMP file is shorter than its header says or, for a run-length compressed one,
// its runs stop before the last row, or its pixel data would begin inside its header, colour
// masks or palette (the decoder only seeks forward, so it would read the rows from after them).
// done hears how far a run-length one's runs were followed.
bool BmpLooksComplete(const uchar* data, qint64 size,
                      const BytesDone& done = {});

}  // namespace trinkora::imaging
