#pragma once
// One piece of an ornament sheet: a square of four quadrants, each joining the print cell
// pictures of two faces. Quadrants 1 and 2 show their pair in full; quadrants 3 and 4 are
// white but for a border and carry the assembly letters.

#include "sheets/sheet_tables.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <array>

namespace trinkora::imaging {
class KitImage;
}

namespace trinkora::sheets {

// The print cell picture of faces A, B, C and D of the row; a null cell (a face that shows
// no slice) is blank white paper.
using FaceCells = std::array<const imaging::KitImage*, 4>;

// The size each face's cell is drawn at in a piece of piecePixels (a cell of another size is
// resampled to it first).
QSize CellDrawnSize(int piecePixels);

// MakeACellPic: replaces piece with the piece of the row, built at piecePixels
// (SheetPiecePixels). singlePictureSheet leaves the letters out. It is MakeQuadrant for
// quadrants 1 to 4, then JoinQuadrants.
void MakeACellPic(imaging::KitImage& piece, const FaceCells& cells, const PieceRow& row,
                  int piecePixels, bool singlePictureSheet);

// Quadrant n (1 bottom left, A over C; 2 top right, B over D; 3 top left, A over B with the
// letters of A and B; 4 bottom right, C over D with those of C and D) of the piece, alone:
// the four of a piece are independent, so they may be made on four threads.
void MakeQuadrant(imaging::KitImage& quadrant, int n, const FaceCells& cells,
                  const PieceRow& row, int piecePixels, bool singlePictureSheet);
// Replaces piece with its four quadrants (in MakeQuadrant's order) put in their places.
void JoinQuadrants(imaging::KitImage& piece, const std::array<imaging::KitImage, 4>& quadrants);

// The white square that quadrants 3 and 4 keep, in a quadrant of the given side: 0.8 of the
// side, centred. The title block writes inside it.
QRect WhiteSquare(int quadrantSide);

// Turns image by angle degrees and keeps its centre half.
void RotateAndCrop(imaging::KitImage& image, double angle);

// One letter label near a corner of image: corners 1 and 4 bottom left, 2 and 3 top right.
void AddAssemblyText(imaging::KitImage& image, int corner, const QString& text, int angle,
                     bool singlePictureSheet);

}  // namespace trinkora::sheets
