#pragma once
// What the rest of the program asks of the sheet builder and publishing.

#include "services/sheet_request.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace trinkora {

namespace imaging {
class KitImage;
}

// One slice's print cell still to be made: the most pixels its making holds at once (for the
// memory budget of the cells made at once) and the work itself, which runs on another thread
// and throws std::exception, with a message naming the picture, when the cell cannot be made.
struct CellJob {
  qint64 pixels = 0;
  std::function<imaging::KitImage()> make = {};
};

class SheetServices {
 public:
  virtual ~SheetServices() = default;
  // Builds, then prints or saves, the sheet request asks for. True when the sheet was
  // made and handed to its output; false when the user cancelled or the build failed (the
  // user has been told why). publishPrefix is publishing's: the base path of its work files,
  // which the build writes beside its output (the model snapshot as publishPrefix + "O.png",
  // the first page small as + "P.png"); empty for every other sheet.
  virtual bool PrintOrn_Click(const SheetRequest& request, const QString& publishPrefix = {}) = 0;
  // Draws the model snapshot for a sheet's title block into Pic3D.bmp in the data folder.
  virtual void AddTitleBlock() = 0;
  // The cut-line colour (blue-green-red) of the chosen cut-line colour index.
  virtual std::int32_t GetCutLineColor() const = 0;
  // One straight line on image with its current pen; the kit's errors reach the caller.
  virtual void DrawJPGLine(imaging::KitImage& image, int x1, int y1, int x2, int y2) = 0;
};

}  // namespace trinkora
