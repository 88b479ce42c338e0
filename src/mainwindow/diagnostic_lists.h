#pragma once
// The diagnostic lists of the developer set-up: the slice table, the thumbnail-to-slice map and
// the face-to-slice map as text, in the three list boxes of the DumpInfoRaft panel.

#include "document/slice_table.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class QListWidget;
class QWidget;

namespace trinkora {

struct DiagnosticTables {
  const SliceTable& slices;
  std::vector<int> thumb2Slice;          // thumbnail i (from 1) at [i - 1]
  std::vector<std::int16_t> faceSlices;  // faces 0 to 23; a face not listed shows 0
};

// The lines of List1, List2 and List3.
std::array<QStringList, 3> DiagnosticListLines(const DiagnosticTables& tables);

// Refills the lists when the panel shows; a hidden panel's lists keep what they showed.
void DumpData(const QWidget* DumpInfoRaft, const std::array<QListWidget*, 3>& lists,
              const DiagnosticTables& tables);

}  // namespace trinkora
