#pragma once
// The window's command table: every menu item, pop-up item, command-bar label, tool icon and
// key of the main window is one row of kCommandRows, naming the command it runs. Each command
// has one handler (bound at run time by whoever owns it) and one rule for when it may run
// (kCommandGuards): the CommandRunner applies that rule, beeping where the command refuses
// while the program is busy, so no handler checks it again. The menus, the pop-ups, the
// command bar, the icons and the key handler are all made from these rows.
//
// Rows that other tables already describe in full are one Fill row here: the sheet commands
// (sheets/sheet_commands.h), the web and help pages and the model backgrounds
// (menu_commands.h), the standard window sizes (layout/window_sizing.h) and the recent
// ornaments (document/recent_ornaments.h).

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QMenu;
class QMenuBar;
class QObject;

namespace trinkora {

enum class WindowCommand : std::uint8_t {
  None,  // separators, submenus and fills
  // The File menu
  LoadOrnament, SaveOrnament, LoadPic, PastePic, LoadPhoto, PastePhoto, FileCopyPicture,
  FilePasteOver, CopyModelPicture, DefAuthor, FancyModel, Transparent, Exit, ExitWithoutSaving,
  ResetProg,
  // The Flickr, Developer, Help and Model menus
  Publish, DumpToPDF, PrintVerts, About, ModelSetAll, ModelReset,
  // The slice commands: the command bar, its pop-ups and the keys
  AddPicFile, AddPicPaste, AddOrnament, AddPicMenu, PasteMenu, ModelMenu, CopyMenu, DeleteSlice,
  MoveRight, MoveLeft, CopySlice, PasteOver, CopyPicture, StepLeft, StepRight, NudgeUp,
  NudgeDown, NudgeUpLeft, NudgeUpRight, NudgeDownLeft, NudgeDownRight,
  // The tool icons
  ShowPicIcon, RotateSet, SelectHelp, ZoomIcon, SpinIcon, PrintBut, AnimateIcon, OrientBut,
  AdjustIcon, TriIcon, NewDirLab,
  Count
};
inline constexpr std::size_t kWindowCommandCount = static_cast<std::size_t>(WindowCommand::Count);

// When a command may run.
enum CommandGuard : std::uint8_t {
  kRunsAlways = 0,
  kRefusedWhileBusy = 1,   // beeps and does nothing while the program is busy
  kNeedsCurrentSlice = 2,  // does nothing, silently, without a current thumbnail
};

struct CommandGuardRow {
  WindowCommand command;
  std::uint8_t guard;
};
extern const std::array<CommandGuardRow, kWindowCommandCount> kCommandGuards;
std::uint8_t GuardOf(WindowCommand command);

// Where a row sits.
enum class CommandPlace : std::uint8_t {
  MenuBar,  // the menu bar's menus, left to right
  File, Preferences, WindowSize, Flickr, Developer, Model, Help,
  AddPicPopup, PastePopup, CopyPopup,  // the command bar's pop-up menus
  CommandBar,  // the labels over the thumbnail strip, left to right (PicButB(0) to (9))
  Icon,        // the tool icons
  Key,         // the window's keys
};

enum class RowKind : std::uint8_t { Item, Separator, Submenu, Fill };

// What another table adds where a Fill row stands.
enum class Fill : std::uint8_t {
  None, PrintMenu, SaveSheetMenu, BrowseMenu, SaveGifItem, RecentItems, BackgroundMenu,
  WindowSizes, FlickrPages, HelpPages,
};

enum RowFlag : std::uint8_t {
  kCheckable = 1,
  kHidden = 2,           // made, but not shown (developer mode shows the Developer menu)
  kNeedsCtrl = 4,        // a key that acts only with Ctrl held
  kOffWhileBusy = 32,    // a menu switched off while busy and hidden during start-up
  kPressLabel = 64,      // an Icon row of labels whose presses the window hands over
};

struct CommandRow {
  CommandPlace place;
  RowKind kind;
  WindowCommand command = WindowCommand::None;
  const char* name = nullptr;     // object name: the menu, item, label or icon
  const char* caption = nullptr;  // as shown
  const char* tip = nullptr;      // a label's tool tip
  int key = 0;                    // Key rows: the Qt key
  std::uint8_t flags = 0;
  CommandPlace opens = CommandPlace::MenuBar;   // Submenu rows: the place whose rows fill it
  Fill fill = Fill::None;         // Fill rows
  int count = 1;  // Icon rows: more than one is a row of icons named name0, name1, ...
                  // whose index is the handler's argument
};

extern const std::vector<CommandRow> kCommandRows;

// The rows of place, in order.
std::vector<const CommandRow*> RowsOf(CommandPlace place);
// The Key row of qtKey; null when the key is none of the window's.
const CommandRow* KeyRow(int qtKey);

// Runs commands by id: each command's one handler, behind its guard.
class CommandRunner {
 public:
  struct Guards {
    std::function<bool()> busy;
    std::function<void()> beep;
    std::function<bool()> hasCurrentSlice;
  };
  explicit CommandRunner(Guards guards);

  // The handler of command; the argument is an icon's index (0 for the others).
  void Bind(WindowCommand command, std::function<void(int)> handler);
  void Bind(WindowCommand command, std::function<void()> handler);
  bool Bound(WindowCommand command) const;
  // False (after a beep where the command refuses while busy) when command may not run now.
  bool Allows(WindowCommand command) const;
  // Runs command's handler when its guard allows it; an unbound command does nothing.
  void Run(WindowCommand command, int arg = 0) const;

 private:
  Guards guards_;
  std::array<std::function<void(int)>, kWindowCommandCount> handlers_;
};

// Builds menus from the rows: items run through the runner (connected in context),
// submenus are made from the rows of the place they open, fills are handed to fill.
struct MenuBuild {
  CommandRunner& runner;
  QObject* context;
  std::function<void(Fill, QMenu&)> fill = {};
  std::function<QMenu*(Fill)> barMenu = {};  // menus made elsewhere for Fill rows of the bar
};

// The menu bar's menus, left to right; returns the menus marked kOffWhileBusy.
std::vector<QMenu*> BuildMenuBar(QMenuBar& bar, const MenuBuild& build);
// The rows of place added to menu.
void AddRows(QMenu& menu, CommandPlace place, const MenuBuild& build);

}  // namespace trinkora
