#include "mainwindow/command_table.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QVariant>

namespace trinkora {

namespace {

using C = WindowCommand;

CommandRow Item(CommandPlace place, C command, const char* name, const char* caption,
                std::uint8_t flags = 0, int arg = 0) {
  return {.place = place, .kind = RowKind::Item, .command = command, .name = name,
          .caption = caption, .flags = flags, .arg = arg};
}
CommandRow Separator(CommandPlace place) { return {.place = place, .kind = RowKind::Separator}; }
CommandRow Submenu(CommandPlace place, CommandPlace opens, const char* name, const char* caption,
                   std::uint8_t flags = 0) {
  return {.place = place, .kind = RowKind::Submenu, .name = name, .caption = caption,
          .flags = flags, .opens = opens};
}
CommandRow Filled(CommandPlace place, Fill fill, std::uint8_t flags = 0) {
  return {.place = place, .kind = RowKind::Fill, .flags = flags, .fill = fill};
}
CommandRow Label(C command, const char* caption, const char* tip) {
  return {.place = CommandPlace::CommandBar, .kind = RowKind::Item, .command = command,
          .caption = caption, .tip = tip};
}
CommandRow Key(int key, C command, std::uint8_t flags = 0) {
  return {.place = CommandPlace::Key, .kind = RowKind::Item, .command = command, .key = key,
          .flags = flags};
}
CommandRow Icon(C command, const char* name, int count = 1, std::uint8_t flags = 0) {
  return {.place = CommandPlace::Icon, .kind = RowKind::Item, .command = command, .name = name,
          .flags = flags, .count = count};
}

}  // namespace

// The one place a press's refusal while busy is decided: no handler behind these commands
// tests the busy state again. The menus switched off while busy (File, Flickr, Help) only
// show it; the items of the Print menu, which stays on, are refused here.
constexpr std::uint8_t kBusySlice = kRefusedWhileBusy | kNeedsCurrentSlice;
// The keys that step and nudge stay live while busy.
constexpr std::uint8_t kLiveKey = kNeedsCurrentSlice | kRefusedAfterSpell;
constexpr std::array<CommandGuardRow, kWindowCommandCount> kCommandGuards = {{
    // A press on no command: the bare window, a panel, the menu bar, a key that is none of
    // the window's.
    {C::None, kRefusedAfterSpell},
    {C::LoadOrnament, kRefusedWhileBusy},
    {C::SaveOrnament, kRefusedWhileBusy},
    {C::LoadPic, kRefusedWhileBusy},
    {C::PastePic, kRefusedWhileBusy},
    {C::LoadPhoto, kRefusedWhileBusy},
    {C::PastePhoto, kRefusedWhileBusy},
    {C::CopyModelPicture, kRefusedWhileBusy},
    {C::DefAuthor, kRefusedWhileBusy},
    // Ctrl+A is a key like the others: live while busy.
    {C::FancyModel, kRefusedAfterSpell},
    {C::Transparent, kRefusedWhileBusy},
    {C::Exit, kRefusedWhileBusy},
    {C::ExitWithoutSaving, kRefusedWhileBusy},
    {C::ResetProg, kRefusedWhileBusy},
    {C::SaveGif, kRefusedWhileBusy},
    {C::Publish, kRefusedWhileBusy},
    // The Developer menu stays on while busy.
    {C::DumpToPDF, kRunsAlways},
    {C::PrintVerts, kRunsAlways},
    {C::About, kRefusedWhileBusy},
    {C::ModelSetAll, kRefusedWhileBusy},
    {C::ModelReset, kRefusedWhileBusy},
    {C::AddPicFile, kRefusedWhileBusy},
    {C::AddPicPaste, kRefusedWhileBusy},
    {C::AddOrnament, kRefusedWhileBusy},
    {C::AddPicMenu, kRefusedWhileBusy},
    {C::PasteMenu, kRefusedWhileBusy},
    {C::ModelMenu, kRefusedWhileBusy},
    {C::CopyMenu, kRefusedWhileBusy},
    {C::DeleteSlice, kBusySlice},
    {C::MoveRight, kRefusedWhileBusy},
    {C::MoveLeft, kRefusedWhileBusy},
    {C::CopySlice, kBusySlice},
    // Without a current thumbnail the paste does nothing, but the File menu's paste still
    // asks for the title and author again (its handler).
    {C::PasteOver, kRefusedWhileBusy},
    {C::CopyPicture, kBusySlice},
    {C::StepLeft, kLiveKey},
    {C::StepRight, kLiveKey},
    {C::NudgeUp, kLiveKey},
    {C::NudgeDown, kLiveKey},
    {C::NudgeUpLeft, kLiveKey},
    {C::NudgeUpRight, kLiveKey},
    {C::NudgeDownLeft, kLiveKey},
    {C::NudgeDownRight, kLiveKey},
    {C::ShowPicIcon, kRefusedWhileBusy},
    {C::RotateSet, kRefusedWhileBusy},
    {C::SelectHelp, kRefusedWhileBusy},
    {C::ZoomIcon, kRefusedWhileBusy},
    {C::SpinIcon, kRefusedWhileBusy},
    {C::PrintBut, kRefusedWhileBusy},
    {C::AnimateIcon, kRefusedWhileBusy},
    {C::OrientBut, kRefusedWhileBusy},
    {C::AdjustIcon, kRefusedWhileBusy},
    {C::TriIcon, kRefusedWhileBusy},
    // A direction runs while busy, also one chosen during a spell; the adjust icon's reset
    // that follows a turn is refused while busy, as a press of that icon is (the window's
    // handler runs it as AdjustIcon).
    {C::NewDirLab, kRunsAlways},
    // The thumbnails and the face map stay live while busy; the 3D view and the editor's
    // views refuse their presses.
    {C::SelectThumb, kRefusedAfterSpell},
    {C::FaceMap, kRefusedAfterSpell},
    {C::ModelView, kRefusedWhileBusy},
    {C::EditorView, kRefusedWhileBusy},
    {C::SaveSheet, kRefusedWhileBusy},
    {C::PrintHelp, kRefusedWhileBusy},
    {C::CutLineColor, kRefusedWhileBusy},
    {C::WebPage, kRefusedWhileBusy},
    {C::ModelBackground, kRefusedWhileBusy},
    {C::WindowSize, kRefusedWhileBusy},
    {C::RecentOrnament, kRefusedWhileBusy},
}};

namespace {
constexpr bool GuardsInOrder() {
  for (std::size_t i = 0; i < kWindowCommandCount; ++i)
    if (static_cast<std::size_t>(kCommandGuards[i].command) != i) return false;
  return true;
}
static_assert(GuardsInOrder(), "kCommandGuards: one row a command, in the order of WindowCommand");
}  // namespace

std::uint8_t GuardOf(WindowCommand command) {
  const auto i = static_cast<std::size_t>(command);
  return i < kCommandGuards.size() ? kCommandGuards[i].guard : std::uint8_t{kRunsAlways};
}

bool RefusesPressMadeWhileBusy(WindowCommand command) {
  return (GuardOf(command) & (kRefusedWhileBusy | kRefusedAfterSpell)) != 0;
}

namespace {
constexpr const char* kPressCommand = "trinkoraPressCommand";
}  // namespace

void MarkPressTarget(QObject& target, WindowCommand command) {
  target.setProperty(kPressCommand, static_cast<int>(command));
}

WindowCommand PressCommandOf(const QObject* target) {
  for (; target; target = target->parent()) {
    const QVariant command = target->property(kPressCommand);
    if (command.isValid()) return static_cast<WindowCommand>(command.toInt());
  }
  return WindowCommand::None;
}

const std::vector<CommandRow> kCommandRows = {
    // The menu bar. The File, Print, Flickr and Help menus are hidden while the splash shows;
    // all but Print are off while busy (the Print menu's items are refused by their guard).
    // The Model menu is the pop-up of the command bar's "Model".
    Submenu(CommandPlace::MenuBar, CommandPlace::File, "mnuFile", "File", kOffWhileBusy | kHiddenAtStart),
    Filled(CommandPlace::MenuBar, Fill::PrintMenu, kHiddenAtStart),  // sheet_menus.h
    Submenu(CommandPlace::MenuBar, CommandPlace::Flickr, "mnuFlickr", "Flickr",
            kOffWhileBusy | kHiddenAtStart),
    Submenu(CommandPlace::MenuBar, CommandPlace::Developer, "mnuDeveloper", "Developer", kHidden),
    Submenu(CommandPlace::MenuBar, CommandPlace::Model, "mnuModel", "Model", kHidden),
    Submenu(CommandPlace::MenuBar, CommandPlace::Help, "mnuHelp", "Help", kOffWhileBusy | kHiddenAtStart),

    Item(CommandPlace::File, C::LoadOrnament, "mnuLoadOrnament", "Load Ornament..."),
    Item(CommandPlace::File, C::SaveOrnament, "mnuSaveOrnament", "Save Ornament..."),
    Filled(CommandPlace::File, Fill::SaveSheetMenu),
    Separator(CommandPlace::File),
    Filled(CommandPlace::File, Fill::BrowseMenu),
    Item(CommandPlace::File, C::SaveGif, "mnuSaveGIF", "Save Animated GIF...", kCheckable),
    Separator(CommandPlace::File),
    Item(CommandPlace::File, C::LoadPic, "mnuLoadPic", "Load Picture as New Ornament..."),
    Item(CommandPlace::File, C::PastePic, "mnuPaste", "Paste Picture as New Ornament"),
    // The photo commands are reached from publishing; their items stay hidden here.
    Item(CommandPlace::File, C::LoadPhoto, "mnuLoadPhoto", "Load Photo of Ornament...", kHidden),
    Item(CommandPlace::File, C::PastePhoto, "mnuPastePhoto", "Paste Photo of Ornament...", kHidden),
    Filled(CommandPlace::File, Fill::RecentItems),
    // Kept in the File menu, hidden: it is never shown and runs no command.
    Item(CommandPlace::File, C::None, "mnuReload", "Reload Ornament", kHidden),
    Separator(CommandPlace::File),
    Item(CommandPlace::File, C::CopyPicture, "mnuCopyPic2", "Copy Picture to Clipboard (Ctrl+C)"),
    Item(CommandPlace::File, C::PasteOver, "mnuPaste2", "Paste Picture from Clipboard (Ctrl+V)", 0,
         kFromFileMenu),
    Item(CommandPlace::File, C::CopyModelPicture, "mnuModel2Clip", "Copy Model Picture to Clipboard"),
    Separator(CommandPlace::File),
    Item(CommandPlace::File, C::DefAuthor, "mnuDefAuthor", "Set Default Author..."),
    Submenu(CommandPlace::File, CommandPlace::Preferences, "mnuPreferences", "Preferences"),
    Separator(CommandPlace::File),
    Item(CommandPlace::File, C::Exit, "mnuExit", "Exit"),
    Item(CommandPlace::File, C::ExitWithoutSaving, "mnuExit2", "Exit without Saving"),
    Item(CommandPlace::File, C::ResetProg, "mnuResetProg", "Reset Program to Just Installed State"),

    Filled(CommandPlace::Preferences, Fill::BackgroundMenu),
    // Ctrl+A has one owner, the key below: the caption only names it.
    Item(CommandPlace::Preferences, C::FancyModel, "mnuFancyModel", "Show Advanced Controls (Ctrl+A)",
         kCheckable),
    Submenu(CommandPlace::Preferences, CommandPlace::WindowSize, "mnuWidSz", "Window Size"),
    Item(CommandPlace::Preferences, C::Transparent, "mnuTransparent", "Pure Green is Transparent",
         kCheckable),
    Filled(CommandPlace::WindowSize, Fill::WindowSizes),

    Filled(CommandPlace::Flickr, Fill::FlickrPages),
    Item(CommandPlace::Flickr, C::Publish, "mnuPublish", "Publish Ornament..."),
    Item(CommandPlace::Developer, C::DumpToPDF, "mnuDumpToPDF", "Dump Tables to PDF"),
    Item(CommandPlace::Developer, C::PrintVerts, "mnuPrintVerts", "Write Vertex Codes"),
    // What the Model commands change on the faces is saved with the document.
    Item(CommandPlace::Model, C::ModelSetAll, "mnuModelSetAll", "Set All Faces to Current Slice"),
    Item(CommandPlace::Model, C::ModelReset, "mnuModelReset", "Clear Model"),
    Filled(CommandPlace::Help, Fill::HelpPages),
    Item(CommandPlace::Help, C::About, "mnuAbout", "About"),

    Label(C::AddPicFile, "Add Pic File", "Add a Picture File as a New Slice"),
    Label(C::AddPicPaste, "Add Pic Paste", "Paste a Picture as a New Slice"),
    Label(C::AddOrnament, "Add Ornament", "Add a Picture of an Ornament"),
    Label(C::AddPicMenu, "Load", "Add Picture"),
    Label(C::PasteMenu, "Paste", "Paste Picture"),
    Label(C::ModelMenu, "Model", "Model"),
    Label(C::CopyMenu, "Copy", "Copy Picture"),
    Label(C::DeleteSlice, "Delete", "Delete the Current Slice"),
    Label(C::MoveRight, "Move>", "Move the Thumbnail Right"),
    Label(C::MoveLeft, "Move<", "Move the Thumbnail Left"),

    Item(CommandPlace::AddPicPopup, C::AddPicFile, "mnuAddPicFromFile", "Load Picture as New Slice..."),
    Item(CommandPlace::AddPicPopup, C::AddOrnament, "mnuAddPicFromOrn", "Load Ornament as New Slice..."),
    Item(CommandPlace::PastePopup, C::AddPicPaste, "mnuPasteSliceNew", "Paste Picture as New Slice"),
    Item(CommandPlace::PastePopup, C::PasteOver, "mnuPasteSliceOver",
         "Paste Picture to Current Slice (Ctrl+V)"),
    Item(CommandPlace::CopyPopup, C::CopyPicture, "mnuCopyPic", "Copy Current Picture to Clipboard (Ctrl+C)"),
    Item(CommandPlace::CopyPopup, C::CopySlice, "mnuCopySlice", "Copy Current Slice to Clipboard"),

    Key(Qt::Key_A, C::FancyModel, kNeedsCtrl),
    Key(Qt::Key_C, C::CopyPicture, kNeedsCtrl),
    Key(Qt::Key_V, C::PasteOver, kNeedsCtrl),
    Key(Qt::Key_Delete, C::DeleteSlice),
    Key(Qt::Key_Period, C::MoveRight),
    Key(Qt::Key_Greater, C::MoveRight),
    Key(Qt::Key_Comma, C::MoveLeft),
    Key(Qt::Key_Less, C::MoveLeft),
    Key(Qt::Key_Left, C::StepLeft),  // the thumbnail before; at the first, a nudge left
    Key(Qt::Key_Right, C::StepRight),  // the thumbnail after; at the last, a nudge right
    Key(Qt::Key_Up, C::NudgeUp),
    Key(Qt::Key_Down, C::NudgeDown),
    Key(Qt::Key_Home, C::NudgeUpLeft),
    Key(Qt::Key_PageUp, C::NudgeUpRight),
    Key(Qt::Key_End, C::NudgeDownLeft),
    Key(Qt::Key_PageDown, C::NudgeDownRight),

    Icon(C::ShowPicIcon, "ShowPicIcon"),
    Icon(C::RotateSet, "RotateSet"),
    Icon(C::SelectHelp, "SelectHelp0"),
    Icon(C::ZoomIcon, "ZoomIcon"),
    Icon(C::SpinIcon, "SpinIcon", 1),
    Icon(C::PrintBut, "PrintBut", 2),  // the printer and the menu arrow
    Icon(C::AnimateIcon, "AnimateIcon"),
    Icon(C::OrientBut, "OrientBut", 1),
    Icon(C::AdjustIcon, "AdjustIcon", 3),
    Icon(C::TriIcon, "TriIcon", 8),
    // The direction panel's eight compass labels, clockwise from the top.
    Icon(C::NewDirLab, "NewDirLab", 8, kPressLabel),
};

std::vector<const CommandRow*> RowsOf(CommandPlace place) {
  std::vector<const CommandRow*> rows;
  for (const CommandRow& row : kCommandRows)
    if (row.place == place) rows.push_back(&row);
  return rows;
}

const CommandRow* KeyRow(int qtKey) {
  for (const CommandRow& row : kCommandRows)
    if (row.place == CommandPlace::Key && row.key == qtKey) return &row;
  return nullptr;
}

WindowCommand KeyCommand(int qtKey, bool ctrl) {
  const CommandRow* row = KeyRow(qtKey);
  if (!row || ((row->flags & kNeedsCtrl) && !ctrl)) return WindowCommand::None;
  return row->command;
}

// ---- The runner ---------------------------------------------------------------------------

CommandRunner::CommandRunner(Guards guards) : guards_(std::move(guards)) {}

void CommandRunner::Bind(WindowCommand command, std::function<void(int)> handler) {
  handlers_[static_cast<std::size_t>(command)] = std::move(handler);
}

void CommandRunner::Bind(WindowCommand command, std::function<void()> handler) {
  Bind(command, [handler = std::move(handler)](int) { handler(); });
}

bool CommandRunner::Bound(WindowCommand command) const {
  return static_cast<bool>(handlers_[static_cast<std::size_t>(command)]);
}

bool CommandRunner::Allows(WindowCommand command) const {
  const std::uint8_t guard = GuardOf(command);
  if ((guard & kRefusedWhileBusy) && guards_.busy && guards_.busy()) {
    if (guards_.beep) guards_.beep();
    return false;
  }
  if ((guard & kNeedsCurrentSlice) && guards_.hasCurrentSlice && !guards_.hasCurrentSlice())
    return false;
  return true;
}

class CommandRunner::Spell {
 public:
  explicit Spell(const CommandRunner& runner) : runner_(runner) {
    if (runner_.depth_++ == 0 && runner_.guards_.spell) runner_.guards_.spell(true);
  }
  ~Spell() {
    if (--runner_.depth_ == 0 && runner_.guards_.spell) runner_.guards_.spell(false);
  }
  Spell(const Spell&) = delete;
  Spell& operator=(const Spell&) = delete;

 private:
  const CommandRunner& runner_;
};

bool CommandRunner::Run(WindowCommand command, int arg) const {
  const auto& handler = handlers_[static_cast<std::size_t>(command)];
  if (!handler || !Allows(command)) return false;
  const Spell spell(*this);
  handler(arg);
  return true;
}

bool CommandRunner::RunPress(WindowCommand command, const std::function<void()>& work) const {
  if (!Allows(command)) return false;
  const Spell spell(*this);
  work();
  return true;
}

// ---- The menus ----------------------------------------------------------------------------

namespace {

QMenu* MakeSubmenu(const CommandRow& row, QWidget* parent, const MenuBuild& build) {
  auto* menu = new QMenu(QLatin1String(row.caption), parent);
  menu->setObjectName(QLatin1String(row.name));
  AddRows(*menu, row.opens, build);
  return menu;
}

}  // namespace

void AddRows(QMenu& menu, CommandPlace place, const MenuBuild& build) {
  for (const CommandRow* row : RowsOf(place)) {
    switch (row->kind) {
      case RowKind::Separator: menu.addSeparator(); break;
      case RowKind::Fill:
        if (build.fill) build.fill(row->fill, menu);
        break;
      case RowKind::Submenu: {
        QMenu* sub = MakeSubmenu(*row, &menu, build);
        menu.addMenu(sub);
        if (row->flags & kHidden) sub->menuAction()->setVisible(false);
        break;
      }
      case RowKind::Item:
        AddCommandItem(menu, build.runner, build.context, row->command, row->arg, row->name,
                       QLatin1String(row->caption), row->flags);
        break;
    }
  }
}

QAction* AddCommandItem(QMenu& menu, CommandRunner& runner, QObject* context, WindowCommand command,
                        int arg, const char* name, const QString& caption, std::uint8_t flags) {
  QAction* action = menu.addAction(caption);
  action->setObjectName(QLatin1String(name));
  action->setCheckable((flags & kCheckable) != 0);
  if (flags & kHidden) action->setVisible(false);
  QObject::connect(action, &QAction::triggered, context, [&runner, action, command, arg] {
    if (runner.Run(command, arg) || !action->isCheckable()) return;
    const QSignalBlocker quiet(action);
    action->toggle();  // Qt flipped it for the press that was refused
  });
  return action;
}

BarMenus BuildMenuBar(QMenuBar& bar, const MenuBuild& build) {
  BarMenus menus;
  for (const CommandRow* row : RowsOf(CommandPlace::MenuBar)) {
    QMenu* menu = nullptr;
    if (row->kind == RowKind::Fill) {
      menu = build.barMenu ? build.barMenu(row->fill) : nullptr;
      if (menu) bar.addMenu(menu);
    } else if (row->kind == RowKind::Submenu) {
      menu = bar.addMenu(QLatin1String(row->caption));
      menu->setObjectName(QLatin1String(row->name));
      AddRows(*menu, row->opens, build);
      if (row->flags & kHidden) menu->menuAction()->setVisible(false);
    }
    if (!menu) continue;
    if (row->flags & kOffWhileBusy) menus.offWhileBusy.push_back(menu);
    if (row->flags & kHiddenAtStart) menus.hiddenAtStart.push_back(menu);
  }
  return menus;
}

}  // namespace trinkora
