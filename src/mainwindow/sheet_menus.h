#pragma once
// The window's sheet menus, made from the sheet command table: the "Print" menu (the print
// items, "Print Help" and the cut-line colours) and File > "Save Ornament Sheet as" with its
// three size submenus. Their items run the SaveSheet, PrintHelp and CutLineColor commands
// through the window's runner; the commands themselves live in sheets/.

#include "mainwindow/command_table.h"

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QMenuBar;

namespace trinkora {

struct SheetMenus {
  QMenu* mnuPrintBase = nullptr;
  QMenu* mnuSaveSheet = nullptr;
  std::array<QAction*, 6> mnuCutLineColor{};
};

// Makes the Print menu (a child of bar, not yet added to it) and the save submenu (added at
// the end of file); the command table places the Print menu in the bar.
QMenu* MakePrintMenu(QMenuBar& bar, SheetMenus& menus, CommandRunner& runner);
QMenu* AddSaveSheetMenu(QMenu& file, SheetMenus& menus, CommandRunner& runner);

// Sets the check mark on the cut-line colour of index and clears it on the others.
void CheckCutLineColor(const SheetMenus& menus, int index);

}  // namespace trinkora
