/*
 * Builds the sheet menus from the sheets::kSheetCommands table. Each row becomes one item running
 * SaveSheet, with the row's index as its argument. The row's menu field places it under Print or
 * under one of the three size submenus of the save menu. The Print menu also gets Print Help and a
 * submenu of checkable cut-line colours, which run CutLineColor with their index. The colour
 * actions are stored in menus so that CheckCutLineColor can move the check mark later.
 */
#include "mainwindow/sheet_menus.h"

#include "sheets/sheet_commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace trinkora {

namespace {

// parent owns the new menu as a Qt child, so it is deleted along with parent.
QMenu* NamedMenu(const QString& title, const char* name, QWidget* parent) {
  auto* menu = new QMenu(title, parent);
  menu->setObjectName(QLatin1String(name));
  return menu;
}

}  // namespace

QMenu* AddSaveSheetMenu(QMenu& file, SheetMenus& menus, CommandRunner& runner) {
  menus.mnuSaveSheet = NamedMenu(QStringLiteral("Save Ornament Sheet as"), "mnuSaveSheet", &file);
  QMenu* sizes[] = {NamedMenu(QStringLiteral("Standard Size"), "mnuStdSize", menus.mnuSaveSheet),
                    NamedMenu(QStringLiteral("Medium Size"), "mnuMediumSave", menus.mnuSaveSheet),
                    NamedMenu(QStringLiteral("Large Size"), "mnuLargeSave", menus.mnuSaveSheet)};
  for (QMenu* size : sizes) menus.mnuSaveSheet->addMenu(size);
  for (std::size_t row = 0; row < sheets::kSheetCommands.size(); ++row) {
    const sheets::SheetCommand& command = sheets::kSheetCommands[row];
    if (command.menu == sheets::SheetMenu::Print) continue;
    // A non-Print row that is neither SaveStandard nor SaveMedium goes to Large Size.
    QMenu* menu = command.menu == sheets::SheetMenu::SaveStandard ? sizes[0]
                  : command.menu == sheets::SheetMenu::SaveMedium ? sizes[1]
                                                                  : sizes[2];
    // The argument is the row's index in the whole table, not its position in the submenu. The
    // SaveSheet handler gets the same number whichever menu holds the item.
    AddCommandItem(*menu, runner, &file, WindowCommand::SaveSheet, static_cast<int>(row),
                   command.name, QLatin1String(command.caption));
  }
  file.addMenu(menus.mnuSaveSheet);
  return menus.mnuSaveSheet;
}

QMenu* MakePrintMenu(QMenuBar& bar, SheetMenus& menus, CommandRunner& runner) {
  menus.mnuPrintBase = NamedMenu(QStringLiteral("Print"), "mnuPrintBase", &bar);
  for (std::size_t row = 0; row < sheets::kSheetCommands.size(); ++row) {
    const sheets::SheetCommand& command = sheets::kSheetCommands[row];
    // Non-Print rows are skipped before the separator test. The separator is therefore added only
    // when table row 3 is itself a Print row.
    if (command.menu != sheets::SheetMenu::Print) continue;
    // The print items come in threes: via PDF, then via JPG.
    if (row == 3) menus.mnuPrintBase->addSeparator();
    AddCommandItem(*menus.mnuPrintBase, runner, &bar, WindowCommand::SaveSheet,
                   static_cast<int>(row), command.name, QLatin1String(command.caption));
  }
  menus.mnuPrintBase->addSeparator();
  AddCommandItem(*menus.mnuPrintBase, runner, &bar, WindowCommand::PrintHelp, 0, "mnuPrintHelp",
                 QLatin1String(sheets::kPrintHelpCaption));

  QMenu* colours = NamedMenu(QStringLiteral("Cut Lines Color"), "mnuCutlineColors", menus.mnuPrintBase);
  menus.mnuPrintBase->addMenu(colours);
  // Stops the build if the table's colour count differs from the number of action slots, so the
  // loop below stays inside mnuCutLineColor.
  static_assert(sheets::kCutLineColorNames.size() == std::tuple_size_v<decltype(menus.mnuCutLineColor)>);
  for (std::size_t i = 0; i < sheets::kCutLineColorNames.size(); ++i) {
    // Names run mnuCutLineColor_0, mnuCutLineColor_1 and so on by index.
    const QByteArray name = "mnuCutLineColor_" + QByteArray::number(static_cast<int>(i));
    menus.mnuCutLineColor[i] =
        AddCommandItem(*colours, runner, &bar, WindowCommand::CutLineColor, static_cast<int>(i),
                       name.constData(), QLatin1String(sheets::kCutLineColorNames[i]), kCheckable);
  }
  return menus.mnuPrintBase;
}

// An index outside the array, for example -1, clears every check mark. Slots never filled stay
// null and are skipped.
void CheckCutLineColor(const SheetMenus& menus, int index) {
  for (std::size_t i = 0; i < menus.mnuCutLineColor.size(); ++i)
    if (menus.mnuCutLineColor[i]) menus.mnuCutLineColor[i]->setChecked(static_cast<int>(i) == index);
}

}  // namespace trinkora
