#pragma once
// Pictures made from the crop square: the square itself, the zoomed view's masked picture and
// the print cell. They share one cut (DrawCropSquare): wherever the square reaches past the
// turned picture it shows the background colour, and the picture content stays in its true
// place whichever edges the square crosses. Qt Gui only, no widgets.

#include "editing/slice_geometry.h"

#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QRgb>
#include <QString>

#include <optional>

namespace trinkora {

// The zoomed view's colour outside the face triangle, the window's own background.
inline constexpr QRgb kEditorMaskColor = qRgb(0x33, 0x28, 0x25);

// Squares larger than this many pixels are never cut (a placement from a damaged document).
inline constexpr qint64 kMaxCropPixels = 268'435'456;

// Draws the square of side pixels whose top left corner lies at (left, top) on turned into
// the whole of target, scaled to target's size; background where the square lies off the
// picture. Nothing is drawn into an empty target.
void DrawCropSquare(QImage& target, const QImage& turned, double left, double top, double side,
                    QRgb background, bool smooth = true);

// The square cut at whole pixels, side x side; a null image for a side below 1 or a square of
// more than kMaxCropPixels pixels.
QImage CutCropSquare(const QImage& turned, int left, int top, int side, QRgb background);

// The area outside the face triangle of shape type on a view of width x height, as painted
// over in the zoomed view. Empty for an unknown shape.
QPolygonF MaskPolygon(int type, int width, int height);

// The zoomed view's picture: the crop square of geo resampled to size, everything outside the
// face triangle painted in kEditorMaskColor. Null for an empty size or an unusable square.
QImage ZoomedViewPicture(const QImage& turned, const SliceGeometry& geo, int type, QSize size,
                         QRgb background);

// The same for a square given in pixels of turned (a fractional corner and side).
QImage ZoomedViewPicture(const QImage& turned, QRectF square, int type, QSize size,
                         QRgb background);
// The crop square of geo, placed on a turned canvas of size fullTurned, on the canvas of the
// same picture reduced by scale (whose turned canvas has size reducedTurned): mapped about the
// canvases' centres, as the turn places the picture on each.
QRectF ReducedSquare(const SliceGeometry& geo, QSize fullTurned, QSize reducedTurned, double scale);

// The print cell of the slice whose square geo describes on turned: the face in its standard
// orientation, origin at the middle of the top edge and the long side along the bottom edge.
// Shapes 0 to 3 give 2S x S (the half-square and its mirror image side by side), shapes 4 to
// 7 give S x ceil(S/2), S being the square's side. Null for an unusable square or shape.
QImage BuildPrintCell(const QImage& turned, const SliceGeometry& geo, int type, QRgb background);

// The picture turned clockwise by degrees on the background colour, the canvas grown to hold
// it (the imaging kit's turn).
QImage TurnPicture(const QImage& picture, float degrees, QRgb background);

// The picture resampled to exactly size for an editor view: a large picture is first thinned
// to twice the size, then smoothed, which looks the same at a fraction of the work.
QImage ViewPicture(const QImage& picture, QSize size);

// The print cell of a slice straight from its picture (unturned, as its file holds it) and
// its record, without the editor: the same cell selecting the slice makes, with the editor's
// fallbacks when the placement does not fit, worked on a copy of the record. Only the crop
// square of the turned picture is made, never the whole turned picture. Null when no square
// can be cut. Safe on any thread.
QImage PrintCellForSlice(const QImage& picture, const SliceRecord& record, QRgb background);

// The same from the picture's file, decoded as the editor decodes it; raises ImagingError when
// the file cannot be read. The decoded picture is dropped before the cell is returned.
QImage PrintCellFromFile(const QString& pictureFile, const SliceRecord& record, QRgb background);
// The same for a cell that will be drawn no larger than drawn (width x height): where the crop
// square is well over the side that needs, the picture is decoded only that much larger
// (PrintCellDecodeSize), so a sheet of large photos never holds a photo whole; the cell is
// then that of the smaller picture, the same content up to a pixel of it. An empty drawn
// size makes the exact cell above.
QImage PrintCellFromFile(const QString& pictureFile, const SliceRecord& record, QRgb background,
                         QSize drawn);
// The most pixels of four bytes PrintCellFromFile(file, record, background, drawn) holds at
// once (the decode and the square and cell made from it), from the file's header; raises
// ImagingError when the header cannot be read.
qint64 PrintCellPeakPixels(const QString& pictureFile, const SliceRecord& record, QSize drawn);

// Where a slice's print cell lies on a picture of that size: the turn and shape used and the
// crop square on the turned canvas, after the editor's fallbacks (worked on a copy of the
// record). The square is empty when none can be cut.
struct PrintCellPlace {
  float rot = 0;
  std::int16_t type = 0;
  QSize turned;
  QRect square;
};
PrintCellPlace PlacePrintCell(QSize picture, const SliceRecord& record);
// The side of crop square a cell of shape type needs so that drawing it at drawn only ever
// shrinks it; 0 for an empty drawn.
int PrintCellSquareFor(int type, QSize drawn);
// The size a picture of upright size full is decoded at for a cell drawn at drawn: full
// unless the crop square is over a third larger than PrintCellSquareFor, else the picture
// scaled so that the square is just that side (rounded up).
QSize PrintCellDecodeSize(QSize full, const PrintCellPlace& place, QSize drawn);
// The part of a picture of upright size full under the cell's square (with pixels to spare
// for the smoothing of a turn), when it is a small part of the picture and the cell drawn at
// drawn needs it at more than half the picture's size, so that reading only it pays (the cell
// is then made from that part alone); nothing otherwise.
std::optional<QRect> PrintCellRegion(QSize full, const PrintCellPlace& place, QSize drawn);

// Where the cell drawn at drawn is made from a part of the picture read reduced, the picture of
// upright size full in a file beginning with start (a JPEG, or an 8-bit RGB or RGBA PNG, wanted
// at half its size or less): the part on the picture and the size it is read at
// (DecodeJpegRegionScaled, DecodePngRegionScaled); nothing where the cell is made otherwise.
struct PrintCellPartRead {
  QRect region;
  QSize scaled;
};
std::optional<PrintCellPartRead> PrintCellReducedPart(const QByteArray& start, QSize full,
                                                      const PrintCellPlace& place, QSize drawn);

// The square BuildPrintCell cuts, in whole pixels of a turned picture of size turned; an empty
// rectangle when its side is below 1 or its area beyond kMaxCropPixels.
QRect PrintCellSquare(const SliceGeometry& geo, QSize turned);
// The print cell of shape type made from its crop square (BuildPrintCell's second half).
QImage PrintCellFromSquare(QImage square, int type, QRgb background);

}  // namespace trinkora
