#pragma once
// The open document's tables as text for the developer set-up's diagnostic lists: the slice
// table, the thumbnail-to-slice map and the face-to-slice map (the window shows them in the
// three list boxes of its DumpInfoRaft panel, mainwindow/diagnostic_lists.h).

#include "document/slice_table.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace trinkora {

struct DiagnosticTables {
  const SliceTable& slices;
  std::vector<int> thumb2Slice;          // thumbnail i (from 1) at [i - 1]
  std::vector<std::int16_t> faceSlices;  // faces 0 to 23; a face not listed shows 0
};

// The lines of List1, List2 and List3.
std::array<QStringList, 3> DiagnosticListLines(const DiagnosticTables& tables);

}  // namespace trinkora
