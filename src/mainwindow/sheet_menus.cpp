#include "mainwindow/sheet_menus.h"

#include "sheets/sheet_commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace trinkora {

namespace {

QMenu* NamedMenu(const QString& title, const char* name, QWidget* parent) {
  auto* menu = new QMenu(title, parent);
  menu->setObjectName(QLatin1String(name));
  return menu;
}

}  // namespace

QMenu* AddSaveSheetMenu(QMenu& file, SheetMenus& menus, sheets::SheetCommands& commands) {
  menus.mnuSaveSheet = NamedMenu(QStringLiteral("Save Ornament Sheet as"), "mnuSaveSheet", &file);
  QMenu* sizes[] = {NamedMenu(QStringLiteral("Standard Size"), "mnuStdSize", menus.mnuSaveSheet),
                    NamedMenu(QStringLiteral("Medium Size"), "mnuMediumSave", menus.mnuSaveSheet),
                    NamedMenu(QStringLiteral("Large Size"), "mnuLargeSave", menus.mnuSaveSheet)};
  for (QMenu* size : sizes) menus.mnuSaveSheet->addMenu(size);
  for (std::size_t row = 0; row < sheets::kSheetCommands.size(); ++row) {
    const sheets::SheetCommand& command = sheets::kSheetCommands[row];
    if (command.menu == sheets::SheetMenu::Print) continue;
    QMenu* menu = command.menu == sheets::SheetMenu::SaveStandard ? sizes[0]
                  : command.menu == sheets::SheetMenu::SaveMedium ? sizes[1]
                                                                  : sizes[2];
    QAction* action = menu->addAction(QLatin1String(command.caption));
    action->setObjectName(QLatin1String(command.name));
    QObject::connect(action, &QAction::triggered, &file, [&commands, row] { commands.Run(row); });
  }
  file.addMenu(menus.mnuSaveSheet);
  return menus.mnuSaveSheet;
}

QMenu* MakePrintMenu(QMenuBar& bar, SheetMenus& menus, sheets::SheetCommands& commands,
                     std::function<void(int)> cutLineColor) {
  menus.mnuPrintBase = NamedMenu(QStringLiteral("Print"), "mnuPrintBase", &bar);
  for (std::size_t row = 0; row < sheets::kSheetCommands.size(); ++row) {
    const sheets::SheetCommand& command = sheets::kSheetCommands[row];
    if (command.menu != sheets::SheetMenu::Print) continue;
    // The print items come in threes: via PDF, then via JPG.
    if (row == 3) menus.mnuPrintBase->addSeparator();
    QAction* action = menus.mnuPrintBase->addAction(QLatin1String(command.caption));
    action->setObjectName(QLatin1String(command.name));
    QObject::connect(action, &QAction::triggered, &bar, [&commands, row] { commands.Run(row); });
  }
  menus.mnuPrintBase->addSeparator();
  QAction* help = menus.mnuPrintBase->addAction(QStringLiteral("Print Help"));
  help->setObjectName(QStringLiteral("mnuPrintHelp"));
  QObject::connect(help, &QAction::triggered, &bar, [&commands] { commands.mnuPrintHelp_Click(); });

  QMenu* colours = NamedMenu(QStringLiteral("Cut Lines Color"), "mnuCutlineColors", menus.mnuPrintBase);
  menus.mnuPrintBase->addMenu(colours);
  const char* names[] = {"Black", "White", "Yellow", "Gray", "Red", "Purple"};
  for (int i = 0; i < 6; ++i) {
    QAction* item = colours->addAction(QLatin1String(names[i]));
    item->setObjectName(QStringLiteral("mnuCutLineColor_%1").arg(i));
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, &bar, [cutLineColor, i] { cutLineColor(i); });
    menus.mnuCutLineColor[static_cast<std::size_t>(i)] = item;
  }
  return menus.mnuPrintBase;
}

void CheckCutLineColor(const SheetMenus& menus, int index) {
  for (std::size_t i = 0; i < menus.mnuCutLineColor.size(); ++i)
    if (menus.mnuCutLineColor[i]) menus.mnuCutLineColor[i]->setChecked(static_cast<int>(i) == index);
}

}  // namespace trinkora
