#pragma once
// The fixed tables of an ornament sheet: the sizes, which four faces make each of the six
// pieces and where their assembly letters go, and the cut-line colours.

#include "platform/imaging/bgr_color.h"
#include "services/sheet_request.h"

#include <array>
#include <cstdint>

namespace trinkora::imaging {
class KitImage;
}

namespace trinkora::sheets {

// The sheet request and its sizes (defined with the narrow interfaces).
using trinkora::SheetRequest;
using trinkora::SheetSize;

// Page pictures are made at 300 pixels per inch.
struct SheetGeometry {
  std::int16_t piecePixels;  // SheetPiecePixels
  double widthInches;        // the page picture's size on paper
  double heightInches;
  std::int16_t blockCode;    // size code of the title and QR blocks
  int qrPiece;               // the piece (1-6) that carries the QR block
  int pdfPages;              // pages of a sheet of more than one slice
};

// Every SheetSize other than Standard and Medium is Large.
SheetGeometry GeometryFor(SheetSize sheetSize);

// One row of the piece table: faces A, B, C, D and the letter (empty for none) and text angle
// of each.
struct PieceRow {
  std::array<int, 4> faces;
  std::array<const char*, 4> letters;
  std::array<int, 4> angles;
};

inline constexpr std::array<PieceRow, 6> kPieceTable = {{
    {{22, 23, 18, 19}, {"", "", "", "C"}, {0, 0, 0, 0}},
    {{15, 12, 11, 8}, {"", "", "", "D"}, {0, 0, 0, 90}},
    {{3, 2, 7, 6}, {"B", "", "", "D"}, {90, 0, 0, 0}},
    {{20, 21, 16, 17}, {"", "A", "B", ""}, {0, 270, 0, 0}},
    {{10, 9, 14, 13}, {"", "A", "", "C"}, {0, 180, 0, 270}},
    {{1, 0, 5, 4}, {"", "A", "", ""}, {0, 90, 0, 0}},
}};

// GetCutLineColor: the colour of a cut-line colour index, blue-green-red; black for an
// unknown index.
imaging::BgrColor CutLineColor(int index);

// DrawJPGLine: one straight line with the image's current pen.
void DrawJPGLine(imaging::KitImage& image, int x1, int y1, int x2, int y2);

}  // namespace trinkora::sheets
