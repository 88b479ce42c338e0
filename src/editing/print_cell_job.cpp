/*
 * Builds one slice's print cell job: the decode's pixel count is estimated now from the record,
 * while make holds its own copies of the file name, the record and the background, and decodes the
 * cell later.
 */
#include "editing/print_cell_job.h"

#include "document/slice_table.h"
#include "editing/crop_square.h"
#include "platform/imaging/bgr_color.h"
#include "platform/imaging/kit_image.h"

#include <optional>

namespace trinkora {

CellJob PrintCellJob(const SliceTable& slices, const EditorState& editor, int slice, QSize drawn) {
  CellJob job;
  const SliceRecord* record = slices.Slice(slice);
  const QString file = SlicePictureFile(slices.InstanceFolder(), slice);
  try {
    // With no record, or on a failed estimate, pixels keeps the default CellJob gives it.
    if (record) job.pixels = PrintCellPeakPixels(file, *record, drawn);
  } catch (const imaging::ImagingError&) {
    // The job reports it when it reads the file.
  }
  job.make = [file, copy = record ? std::optional(*record) : std::nullopt,
              back = imaging::BgrToRgb(editor.RotateBackColor), drawn] {
    if (!copy) throw imaging::ImagingError(QStringLiteral("The document has no such slice."));
    imaging::KitImage cell;
    const QImage made = PrintCellFromFile(file, *copy, back, drawn);
    // A null result is not loaded, so the job returns an empty KitImage.
    if (!made.isNull()) cell.LoadPicture(made);
    return cell;
  };
  return job;
}

}  // namespace trinkora
