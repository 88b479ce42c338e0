// The window's command table: the runner's guards, the rows' consistency, and the window's
// menus, icons and commands made from it.

#include "mainwindow/command_table.h"
#include "editing/slice_editor.h"
#include "mainwindow/layout/icon_pair.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/menu_commands.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "sheets/sheet_commands.h"
#include "window_program.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSet>

#include <stdexcept>
#include <vector>

namespace trinkora {
namespace {

using testing::Program;
using C = WindowCommand;

TEST(CommandRunner, TheGuardsRefuseBeforeTheHandlerRuns) {
  bool busy = false, current = true;
  int beeps = 0;
  std::vector<std::pair<C, int>> ran;
  CommandRunner runner({.busy = [&] { return busy; },
                        .beep = [&] { ++beeps; },
                        .hasCurrentSlice = [&] { return current; }});
  for (C command : {C::ShowPicIcon, C::DeleteSlice, C::NudgeUp, C::NewDirLab})
    runner.Bind(command, [&ran, command](int arg) { ran.emplace_back(command, arg); });

  runner.Run(C::ShowPicIcon, 1);
  runner.Run(C::NewDirLab);
  EXPECT_EQ(ran, (std::vector<std::pair<C, int>>{{C::ShowPicIcon, 1}, {C::NewDirLab, 0}}));
  ran.clear();

  // Busy: the commands refused while busy beep once each; the others run.
  busy = true;
  runner.Run(C::ShowPicIcon, 1);
  runner.Run(C::DeleteSlice);
  runner.Run(C::NudgeUp);
  runner.Run(C::NewDirLab);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(ran, (std::vector<std::pair<C, int>>{{C::NudgeUp, 0}, {C::NewDirLab, 0}}));
  ran.clear();

  // No current slice: the commands that need one are silently refused, after the busy test.
  current = false;
  runner.Run(C::DeleteSlice);
  EXPECT_EQ(beeps, 3);
  busy = false;
  runner.Run(C::DeleteSlice);
  runner.Run(C::NudgeUp);
  EXPECT_EQ(beeps, 3);
  EXPECT_TRUE(ran.empty());

  // A command nobody bound does nothing, not even beep.
  busy = true;
  EXPECT_FALSE(runner.Run(C::Publish));
  EXPECT_EQ(beeps, 3);
  EXPECT_FALSE(runner.Bound(C::Publish));
}

// Every command the runner runs is one spell from its start to its end: a command run inside
// another adds none, an exception still ends it, a refused command opens none, and a press's
// work handed over with RunPress is a spell behind its guard too.
TEST(CommandRunner, EachRunIsOneSpellFromItsStartToItsEnd) {
  bool busy = false;
  std::vector<bool> spells;
  CommandRunner runner({.busy = [&] { return busy; },
                        .beep = [] {},
                        .hasCurrentSlice = [] { return true; },
                        .spell = [&](bool running) { spells.push_back(running); }});
  std::size_t open = 0;
  runner.Bind(C::NudgeUp, [&] { open = spells.size(); });
  runner.Bind(C::ShowPicIcon, [&] { runner.Run(C::NudgeUp); });
  runner.Bind(C::RotateSet, [] { throw std::runtime_error("failed"); });

  runner.Run(C::ShowPicIcon);
  EXPECT_EQ(spells, (std::vector<bool>{true, false}));
  EXPECT_EQ(open, 1u) << "the nested command ran inside the outer spell";
  EXPECT_THROW(runner.Run(C::RotateSet), std::runtime_error);
  EXPECT_EQ(spells, (std::vector<bool>{true, false, true, false}));

  bool worked = false;
  EXPECT_TRUE(runner.RunPress(C::ModelView, [&] { worked = spells.size() == 5; }));
  EXPECT_TRUE(worked);
  EXPECT_EQ(spells.size(), 6u);
  busy = true;
  EXPECT_FALSE(runner.Run(C::ShowPicIcon));
  EXPECT_FALSE(runner.RunPress(C::ModelView, [&] { worked = false; }));
  EXPECT_TRUE(worked);
  EXPECT_EQ(spells.size(), 6u) << "a refused command opens no spell";
}

// A fill's item runs its command with its index through the runner; a checkable item whose
// command is refused keeps its check mark.
TEST(CommandRunner, AFillItemRunsItsCommandWithItsIndexBehindTheGuard) {
  bool busy = false;
  int beeps = 0;
  std::vector<int> ran;
  CommandRunner runner({.busy = [&] { return busy; }, .beep = [&] { ++beeps; }, .hasCurrentSlice = {}});
  runner.Bind(C::CutLineColor, [&ran](int i) { ran.push_back(i); });
  QMenu menu;
  QAction* red = AddCommandItem(menu, runner, &menu, C::CutLineColor, 4, "mnuRed",
                                QStringLiteral("Red"), kCheckable);
  EXPECT_EQ(red->objectName(), "mnuRed");
  EXPECT_EQ(red->text(), "Red");
  red->trigger();
  EXPECT_EQ(ran, std::vector<int>{4});
  EXPECT_TRUE(red->isChecked());
  busy = true;
  red->trigger();
  EXPECT_EQ(ran, std::vector<int>{4});
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(red->isChecked());
}

TEST(CommandTable, EveryRowIsWhole) {
  QSet<QString> names;
  QSet<int> keys;
  for (const CommandRow& row : kCommandRows) {
    const QString name = QLatin1String(row.name);
    SCOPED_TRACE(name.toStdString());
    switch (row.kind) {
      case RowKind::Item:
        // Only an item never shown may run no command.
        EXPECT_TRUE(row.command != C::None || (row.flags & kHidden));
        if (row.place == CommandPlace::Key) {
          EXPECT_FALSE(keys.contains(row.key)) << "key twice: " << row.key;
          keys.insert(row.key);
        } else if (row.place != CommandPlace::CommandBar) {
          EXPECT_FALSE(name.isEmpty());
          EXPECT_FALSE(names.contains(name)) << "name twice";
          names.insert(name);
        }
        if (row.place != CommandPlace::Key && row.place != CommandPlace::Icon) {
          EXPECT_NE(row.caption, nullptr);
        }
        break;
      case RowKind::Submenu:
        EXPECT_NE(row.opens, CommandPlace::MenuBar);
        EXPECT_FALSE(RowsOf(row.opens).empty());
        break;
      case RowKind::Fill: EXPECT_NE(row.fill, Fill::None); break;
      case RowKind::Separator: break;
    }
  }
  EXPECT_EQ(RowsOf(CommandPlace::CommandBar).size(), 10u);
}

// Every menu item, pop-up item, label and icon of the table is in the window with its caption.
TEST(CommandTable, TheWindowsMenusPopUpsLabelsAndIconsAreTheRows) {
  Program p;
  p.Start();
  for (const CommandRow& row : kCommandRows) {
    if (row.kind == RowKind::Submenu) {
      const auto* menu = p.window->findChild<QMenu*>(QLatin1String(row.name));
      ASSERT_NE(menu, nullptr) << row.name;
      EXPECT_EQ(menu->title(), QLatin1String(row.caption));
    } else if (row.kind == RowKind::Item && row.place == CommandPlace::Icon) {
      const QString name = QLatin1String(row.name);
      for (int i = 0; i < row.count; ++i) {
        const QString icon = row.count == 1 ? name : name + QString::number(i);
        if (row.flags & kPressLabel) {
          EXPECT_NE(p.window->findChild<QLabel*>(icon), nullptr) << row.name;
        } else {
          EXPECT_NE(p.window->findChild<IconPair*>(icon), nullptr) << row.name;
        }
      }
    } else if (row.kind == RowKind::Item && row.place != CommandPlace::Key &&
               row.place != CommandPlace::CommandBar) {
      const auto* action = p.window->findChild<QAction*>(QLatin1String(row.name));
      ASSERT_NE(action, nullptr) << row.name;
      EXPECT_EQ(action->text(), QLatin1String(row.caption));
      EXPECT_EQ(action->isCheckable(), (row.flags & kCheckable) != 0) << row.name;
    }
  }
  const auto labels = RowsOf(CommandPlace::CommandBar);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(Inside(p.window).Commands().PicButB(static_cast<int>(i))->text(),
              QLatin1String(labels[i]->caption));
  }
}

// While the program is busy every command refused then only beeps, once: the guard is the
// only place that asks.
TEST(CommandTable, EachCommandRefusedWhileBusyBeepsOnceAndDoesNothing) {
  Program p;
  p.Start();
  const std::vector<std::pair<C, int>> windowCommands = {
      {C::ShowPicIcon, 0}, {C::RotateSet, 0}, {C::SelectHelp, 0}, {C::ZoomIcon, 1},
      {C::SpinIcon, 0},    {C::PrintBut, 0},  {C::PrintBut, 1},   {C::AnimateIcon, 0},
      {C::OrientBut, 1},   {C::AdjustIcon, 1}, {C::TriIcon, 3},   {C::Publish, 0}};
  const std::vector<C> sliceCommands = {C::AddPicFile, C::AddPicPaste, C::AddOrnament,
                                        C::AddPicMenu, C::PasteMenu,   C::ModelMenu,
                                        C::CopyMenu,   C::DeleteSlice, C::MoveRight,
                                        C::MoveLeft,   C::CopySlice,   C::PasteOver,
                                        C::CopyPicture};
  const auto& c = p.c();
  const int spin = c.SpinIcon->State(), zoom = c.ZoomIcon->State(), orient = c.OrientBut->State();
  const std::vector<int> order = [&] {
    std::vector<int> thumbs;
    for (int i = 1; i <= Inside(p.window).Strip().ThumbCount(); ++i)
      thumbs.push_back(Inside(p.window).Strip().Thumb2Slice(i));
    return thumbs;
  }();
  {
    BusyScope busy(Inside(p.window).Busy());
    for (const auto& [command, arg] : windowCommands) {
      const int beeps = p.prompts.beeps;
      p.window->RunCommand(command, arg);
      EXPECT_EQ(p.prompts.beeps, beeps + 1) << static_cast<int>(command);
    }
    for (C command : sliceCommands) {
      const int beeps = p.prompts.beeps;
      p.window->RunCommand(command);
      EXPECT_EQ(p.prompts.beeps, beeps + 1) << static_cast<int>(command);
    }
    // The File, Flickr and Help menus are off; the Print menu stays on, its items refused by
    // their guard.
    for (const char* name : {"mnuFile", "mnuFlickr", "mnuHelp"})
      EXPECT_FALSE(p.window->findChild<QMenu*>(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(p.window->findChild<QMenu*>(QStringLiteral("mnuPrintBase"))->isEnabled());
  }
  EXPECT_TRUE(p.prompts.shown.empty());
  EXPECT_EQ(c.SpinIcon->State(), spin);
  EXPECT_EQ(c.ZoomIcon->State(), zoom);
  EXPECT_FALSE(c.DirRaft->isVisible());
  EXPECT_EQ(c.OrientBut->State(), orient);
  EXPECT_EQ(Inside(p.window).Strip().ThumbCount(), static_cast<int>(order.size()));
  for (const char* name : {"mnuFile", "mnuPrintBase", "mnuFlickr", "mnuHelp"})
    EXPECT_TRUE(p.window->findChild<QMenu*>(QLatin1String(name))->isEnabled()) << name;
}

// The items of the menus switched off while busy are refused by their own guards too, with one
// beep each: the switched-off menu is only the look. The Developer menu's stay live.
TEST(CommandTable, WhileBusyTheItemsOfTheSwitchedOffMenusBeepOnce) {
  Program p;
  p.Start();
  const auto item = [&p](const char* name) {
    return p.window->findChild<QAction*>(QLatin1String(name));
  };
  const QString title = p.window->windowTitle();
  const bool fancy = item("mnuFancyModel")->isChecked();
  {
    BusyScope busy(Inside(p.window).Busy());
    for (const char* name :
         {"mnuLoadOrnament", "mnuSaveOrnament", "mnuLoadPic", "mnuPaste", "mnuModel2Clip",
          "mnuDefAuthor", "mnuTransparent", "mnuExit", "mnuExit2", "mnuResetProg", "mnuAbout",
          "mnuModelSetAll", "mnuModelReset"}) {
      const int beeps = p.prompts.beeps;
      ASSERT_NE(item(name), nullptr) << name;
      item(name)->trigger();
      EXPECT_EQ(p.prompts.beeps, beeps + 1) << name;
    }
    // Ctrl+A is a key: it stays live while busy, and its menu item with it.
    item("mnuFancyModel")->trigger();
    EXPECT_NE(item("mnuFancyModel")->isChecked(), fancy);
  }
  EXPECT_TRUE(p.prompts.shown.empty());
  EXPECT_TRUE(p.window->isVisible());
  EXPECT_EQ(p.window->windowTitle(), title);
  EXPECT_FALSE(item("mnuTransparent")->isChecked());
  EXPECT_FALSE(Inside(p.window).Document()->OrnamentChanged());
  p.window->close();
}

// The items the Fill rows add take their names and captions from their tables.
TEST(CommandTable, TheFillItemsAreTheirTablesRows) {
  Program p;
  p.Start();
  std::vector<std::pair<const char*, QString>> items;
  for (const auto& row : sheets::kSheetCommands) items.emplace_back(row.name, row.caption);
  for (const auto& row : kWebCommands) items.emplace_back(row.name, row.caption);
  for (const auto& row : kModelBackgroundItems) items.emplace_back(row.name, row.caption);
  for (const auto& row : kStandardWindowSizes) items.emplace_back(row.menuName, row.caption);
  for (std::size_t i = 0; i < sheets::kCutLineColorNames.size(); ++i)
    items.emplace_back(nullptr, sheets::kCutLineColorNames[i]);
  items.emplace_back("mnuPrintHelp", sheets::kPrintHelpCaption);
  int colour = 0;
  for (const auto& [name, caption] : items) {
    const QString object =
        name ? QLatin1String(name) : QStringLiteral("mnuCutLineColor_%1").arg(colour++);
    const auto* action = p.window->findChild<QAction*>(object);
    ASSERT_NE(action, nullptr) << object.toStdString();
    EXPECT_EQ(action->text(), caption) << object.toStdString();
  }
}

// While busy the Print menu stays on: its items, like every item a Fill row adds, beep once
// and do nothing; afterwards they run again.
TEST(CommandTable, WhileBusyThePrintItemsAndTheFillItemsBeepOnceAndDoNothing) {
  Program p;
  p.Start();
  const auto item = [&p](const char* name) {
    return p.window->findChild<QAction*>(QLatin1String(name));
  };
  const auto checks = [&]() -> QString {
    QString marks;
    for (int i = 0; i < 6; ++i)
      marks += item(QStringLiteral("mnuCutLineColor_%1").arg(i).toLatin1().constData())->isChecked()
                   ? QLatin1Char('x')
                   : QLatin1Char('.');
    return marks + (item("mnuSaveGIF")->isChecked() ? QLatin1Char('g') : QLatin1Char('.'));
  };
  const QString marks = checks();
  const QSize size = p.window->size();
  {
    BusyScope busy(Inside(p.window).Busy());
    for (const char* name :
         {"mnuPrintStd", "mnuPrintLargeJPG", "mnuPrintHelp", "mnuCutLineColor_4", "mnuSaveOrnPDF",
          "mnuSaveBigBMPSheet", "mnuBrowseBingArt", "mnuFlickrBrowse", "mnuHelpPDF",
          "mnuColor3", "mnu640x480", "mnuSaveGIF", "mnuRec0"}) {
      const int beeps = p.prompts.beeps;
      ASSERT_NE(item(name), nullptr) << name;
      item(name)->trigger();
      EXPECT_EQ(p.prompts.beeps, beeps + 1) << name;
    }
    EXPECT_TRUE(p.window->findChild<QMenu*>(QStringLiteral("mnuPrintBase"))->isEnabled());
  }
  EXPECT_TRUE(p.prompts.shown.empty());
  EXPECT_TRUE(p.shell.opened.empty());
  EXPECT_EQ(checks(), marks);
  EXPECT_EQ(p.window->size(), size);
  item("mnuCutLineColor_4")->trigger();
  EXPECT_EQ(checks(), QStringLiteral("....x..")) << "no longer busy, the item runs";
  item("mnuPrintHelp")->trigger();
  EXPECT_EQ(p.prompts.shown.size(), 1u);
}

// A direction runs while busy; the adjust icon's reset that follows the turn is refused then,
// with one beep, as a press of that icon would be.
TEST(CommandTable, ADirectionTurnsWhileBusyButTheAdjustIconKeepsItsMode) {
  Program p;
  p.Start();
  SliceEditor* editor = Inside(p.window).Editor();
  ASSERT_NE(editor, nullptr);
  p.window->RunCommand(C::AdjustIcon, 2);
  ASSERT_EQ(editor->DragMode, 2);
  {
    BusyScope busy(Inside(p.window).Busy());
    const int beeps = p.prompts.beeps;
    p.window->RunCommand(C::NewDirLab, 2);
    EXPECT_FLOAT_EQ(Inside(p.window).Slices().Slices[1].Rot, 90);
    EXPECT_EQ(p.prompts.beeps, beeps + 1);
    EXPECT_EQ(editor->DragMode, 2);
  }
  const int beeps = p.prompts.beeps;
  p.window->RunCommand(C::NewDirLab, 0);
  EXPECT_FLOAT_EQ(Inside(p.window).Slices().Slices[1].Rot, 0);
  EXPECT_EQ(p.prompts.beeps, beeps);
  EXPECT_EQ(editor->DragMode, 0);
}

}  // namespace
}  // namespace trinkora
