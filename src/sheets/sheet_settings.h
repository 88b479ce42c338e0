#pragma once
// The four sheet settings that the sheet commands set and the builder reads. In memory only.

#include "sheets/sheet_tables.h"

#include <QString>

#include <cstdint>

namespace trinkora::sheets {

struct SheetSettings {
  std::int16_t SheetSize = kStandardSheet;  // 0 Standard, 1 Large, 2 Medium
  bool SheetAsPDF = false;                  // a PDF, else a picture of the first page
  bool SheetToViewer = false;               // open in the default viewer, else save
  QString SheetImageExt;                    // "jpg", "png" or "bmp" for a saved picture
};

}  // namespace trinkora::sheets
