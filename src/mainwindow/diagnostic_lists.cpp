/*
 * Shows the document's diagnostic tables as text in the three list boxes, but only while their
 * panel is visible.
 */
#include "mainwindow/diagnostic_lists.h"

#include <QListWidget>

namespace trinkora {

void DumpData(const QWidget* DumpInfoRaft, const std::array<QListWidget*, 3>& lists,
              const DiagnosticTables& tables) {
  if (!DumpInfoRaft || DumpInfoRaft->isHidden()) return;
  const std::array<QStringList, 3> lines = DiagnosticListLines(tables);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (!lists[i]) continue;
    lists[i]->clear();
    lists[i]->addItems(lines[i]);
  }
}

}  // namespace trinkora
