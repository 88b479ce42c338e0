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

// Adds the Print menu to bar before the action before, and the save submenu to file before
// its action fileBefore. cutLineColor is called with the index of a chosen cut-line colour.
SheetMenus AddSheetMenus(QMenuBar& bar, QAction* before, QMenu& file, QAction* fileBefore,
                         sheets::SheetCommands& commands, std::function<void(int)> cutLineColor);

// Sets the check mark on the cut-line colour of index and clears it on the others.
void CheckCutLineColor(const SheetMenus& menus, int index);

}  // namespace trinkora
