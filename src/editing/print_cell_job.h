#pragma once
// The print cells a sheet asks for, made the editor's way straight from each slice's picture
// file and a copy of its record: no slice is selected and nothing of the window is read.

#include "editing/editor_state.h"
#include "services/sheet_services.h"

#include <QSize>

namespace trinkora {

class SliceTable;

// The job that makes slice's print cell for drawing at drawn (PrintCellFromFile), on the
// editor's background colour (RotateBackColor) wherever the crop square reaches past the
// turned picture, with what its decode holds at once (PrintCellPeakPixels). Called on the
// sheet builder's thread; the job copies what it needs, so it runs on any thread. A slice the
// document does not have makes a job that throws.
CellJob PrintCellJob(const SliceTable& slices, const EditorState& editor, int slice, QSize drawn);

}  // namespace trinkora
