#pragma once
// A request for an ornament sheet: its size and where it goes. The sheet commands and
// publishing each make one and hand it to the builder with the call; nothing is kept between
// builds. Defined with the narrow interfaces because publishing asks for sheets without
// reaching into them.

#include <QString>

#include <cstdint>

namespace trinkora {

// The sizes of a sheet. The numbers are the sizes' codes of old; the builder takes every code
// other than Standard's and Medium's as Large.
enum class SheetSize : std::int16_t { Standard = 0, Large = 1, Medium = 2 };

struct SheetRequest {
  trinkora::SheetSize SheetSize = trinkora::SheetSize::Standard;
  bool SheetAsPDF = false;     // a PDF, else a picture file per page
  bool SheetToViewer = false;  // open in the default viewer, else save
  QString SheetImageExt;       // "jpg", "png" or "bmp" for a picture sheet; empty for a PDF
};

}  // namespace trinkora
