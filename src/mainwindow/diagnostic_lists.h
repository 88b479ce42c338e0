#pragma once
// The diagnostic lists of the developer set-up: the document's tables as text
// (document/diagnostic_tables.h) in the three list boxes of the DumpInfoRaft panel.

#include "document/diagnostic_tables.h"

#include <array>

class QListWidget;
class QWidget;

namespace trinkora {

// Refills the lists when the panel shows; a hidden panel's lists keep what they showed.
void DumpData(const QWidget* DumpInfoRaft, const std::array<QListWidget*, 3>& lists,
              const DiagnosticTables& tables);

}  // namespace trinkora
