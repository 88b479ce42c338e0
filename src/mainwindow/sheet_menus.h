#pragma once
// The window's sheet menus, made from the sheet command table: the "Print" menu (the print
// items, "Print Help" and the cut-line colours) and File > "Save Ornament Sheet as" with its
// three size submenus. The commands themselves live in sheets/.

#include <QObject>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace trinkora {

namespace sheets {
class SheetCommands;
}

struct SheetMenus {
  QMenu* mnuPrintBase = nullptr;
  QMenu* mnuSaveSheet = nullptr;
  std::array<QAction*, 6> mnuCutLineColor{};
};

// Makes the Print menu (a child of bar, not yet added to it) and the save submenu (added at
// the end of file); the command table places the Print menu in the bar. cutLineColor is
// called with the index of a chosen cut-line colour.
QMenu* MakePrintMenu(QMenuBar& bar, SheetMenus& menus, sheets::SheetCommands& commands,
                     std::function<void(int)> cutLineColor);
QMenu* AddSaveSheetMenu(QMenu& file, SheetMenus& menus, sheets::SheetCommands& commands);

// Sets the check mark on the cut-line colour of index and clears it on the others.
void CheckCutLineColor(const SheetMenus& menus, int index);

}  // namespace trinkora
