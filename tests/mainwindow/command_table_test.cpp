// The window's command table: the runner's guards, the rows' consistency, and the window's
// menus, icons and commands made from it.

#include "mainwindow/command_table.h"
#include "mainwindow/layout/icon_pair.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "window_program.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSet>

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
  for (C command : {C::ShowPicIcon, C::DeleteSlice, C::NudgeUp, C::About})
    runner.Bind(command, [&ran, command](int arg) { ran.emplace_back(command, arg); });

  runner.Run(C::ShowPicIcon, 1);
  runner.Run(C::About);
  EXPECT_EQ(ran, (std::vector<std::pair<C, int>>{{C::ShowPicIcon, 1}, {C::About, 0}}));
  ran.clear();

  // Busy: the commands refused while busy beep once each; the others run.
  busy = true;
  runner.Run(C::ShowPicIcon, 1);
  runner.Run(C::DeleteSlice);
  runner.Run(C::NudgeUp);
  runner.Run(C::About);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(ran, (std::vector<std::pair<C, int>>{{C::NudgeUp, 0}, {C::About, 0}}));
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
  runner.Run(C::Publish);
  EXPECT_EQ(beeps, 3);
  EXPECT_FALSE(runner.Bound(C::Publish));
}

TEST(CommandTable, EveryCommandHasItsGuardAndEveryRowIsWhole) {
  for (std::size_t i = 0; i < kCommandGuards.size(); ++i)
    EXPECT_EQ(static_cast<std::size_t>(kCommandGuards[i].command), i) << "guard row " << i;
  QSet<QString> names;
  QSet<int> keys;
  for (const CommandRow& row : kCommandRows) {
    const QString name = QLatin1String(row.name);
    SCOPED_TRACE(name.toStdString());
    switch (row.kind) {
      case RowKind::Item:
        EXPECT_NE(row.command, C::None);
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

// While the program is busy every command refused then only beeps, once, whether the
// window's handler or the subsystem behind it would also refuse.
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
    // The menus whose items would start work are off.
    for (const char* name : {"mnuFile", "mnuPrintBase", "mnuFlickr", "mnuHelp"})
      EXPECT_FALSE(p.window->findChild<QMenu*>(QLatin1String(name))->isEnabled()) << name;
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

}  // namespace
}  // namespace trinkora
