#pragma once
// The sheet settings: what size of sheet the builder makes and where it goes. The sheet
// commands set them, the builder reads them, and publishing sets them for its own sheet, so
// they live here rather than with the builder. In memory only.

#include <QString>

#include <cstdint>

namespace trinkora {

// SheetSize values.
inline constexpr std::int16_t kStandardSheet = 0;
inline constexpr std::int16_t kLargeSheet = 1;
inline constexpr std::int16_t kMediumSheet = 2;

struct SheetSettings {
  std::int16_t SheetSize = kStandardSheet;  // 0 Standard, 1 Large, 2 Medium
  bool SheetAsPDF = false;                  // a PDF, else a picture of the first page
  bool SheetToViewer = false;               // open in the default viewer, else save
  QString SheetImageExt;                    // "jpg", "png" or "bmp" for a saved picture
};

}  // namespace trinkora
