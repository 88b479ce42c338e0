/*
 * Looks up the fixed geometry of each sheet size and the cut-line colours, and draws single lines
 * for the sheet builder.
 */
#include "sheets/sheet_tables.h"

#include "platform/imaging/kit_image.h"

namespace trinkora::sheets {

SheetGeometry GeometryFor(SheetSize sheetSize) {
  switch (sheetSize) {
    case SheetSize::Standard: return {1050, 7.0, 10.5, 1, 6, 1};
    // In SheetGeometry order: 1575-pixel pieces, 5.25 by 10.5 inches, block code 2, QR on piece 2,
    // three PDF pages.
    case SheetSize::Medium: return {1575, 5.25, 10.5, 2, 2, 3};
    // Any other value, Large included, lands here.
    default: return {2100, 7.0, 7.0, 3, 1, 6};
  }
}

imaging::BgrColor CutLineColor(int index) {
  static constexpr std::array<imaging::BgrColor, 6> kColors = {0x0,    0xFFFFFF, 0xFFFF,
                                                               0x808080, 0xFF,   0xC000C0};
  // An index outside the six entries gives black instead of reading past the table.
  if (index < 0 || index >= static_cast<int>(kColors.size())) return 0x0;
  return kColors[static_cast<std::size_t>(index)];
}

void DrawJPGLine(imaging::KitImage& image, int x1, int y1, int x2, int y2) {
  image.Line(x1, y1, x2, y2);
}

}  // namespace trinkora::sheets
