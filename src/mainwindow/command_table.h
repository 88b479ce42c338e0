#pragma once
// The window's command table: every menu item, pop-up item, command-bar label, tool icon and
// key of the main window is one row of kCommandRows, naming the command it runs; the presses
// on the views, the thumbnails and the face map are commands too. Each command has one handler
// (bound at run time by whoever owns it) and one rule for when it may run (kCommandGuards, in
// command order, checked when the program is built). That rule is the one decision on a press
// made while the program is busy: the window's one CommandRunner applies it to a command run
// while the busy state holds, and the queued-input filter (queued_input_filter.h) to a press
// made during a busy spell that arrives after it, asking the table which command the press's
// target runs (PressCommandOf, KeyCommand). No handler checks the busy state again. The menus,
// the pop-ups, the command bar, the icons and the key handler are all made from these rows.
//
// Rows that other tables already describe in full are one Fill row here: the sheet commands
// (sheets/sheet_commands.h), the web and help pages and the model backgrounds
// (menu_commands.h), the standard window sizes (layout/window_sizing.h) and the recent
// ornaments (document/recent_ornaments.h). Each item a Fill adds takes its caption from that
// table and runs one of the commands below through the runner, with the item's index in its
// table as the argument (AddCommandItem).

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QString;

namespace trinkora {

enum class WindowCommand : std::uint8_t {
  None,  // separators, submenus and fills
  // The File menu
  LoadOrnament, SaveOrnament, LoadPic, PastePic, LoadPhoto, PastePhoto, CopyModelPicture,
  DefAuthor, FancyModel, Transparent, Exit, ExitWithoutSaving, ResetProg, SaveGif,
  // The Flickr, Developer, Help and Model menus
  Publish, DumpToPDF, PrintVerts, About, ModelSetAll, ModelReset,
  // The slice commands: the command bar, its pop-ups and the keys
  AddPicFile, AddPicPaste, AddOrnament, AddPicMenu, PasteMenu, ModelMenu, CopyMenu, DeleteSlice,
  MoveRight, MoveLeft, CopySlice, PasteOver, CopyPicture, StepLeft, StepRight, NudgeUp,
  NudgeDown, NudgeUpLeft, NudgeUpRight, NudgeDownLeft, NudgeDownRight,
  // The tool icons
  ShowPicIcon, RotateSet, SelectHelp, ZoomIcon, SpinIcon, PrintBut, AnimateIcon, OrientBut,
  AdjustIcon, TriIcon, NewDirLab,
  // The presses that are no item of a menu, bar or icon row: a click on a thumbnail (the
  // argument its index), a press or double click on the face map and on the 3D view, and a
  // press on the editor's triangle or zoomed view.
  SelectThumb, FaceMap, ModelView, EditorView,
  // The items of the Fill rows; the argument is the item's index in its table.
  SaveSheet,        // sheets::kSheetCommands: the Print menu's and File's sheet items
  PrintHelp,        // the Print menu's "Print Help"
  CutLineColor,     // sheets::kCutLineColorNames
  WebPage,          // kWebCommands: the browse, Flickr and help pages
  ModelBackground,  // kModelBackgroundItems
  WindowSize,       // kStandardWindowSizes
  RecentOrnament,   // the recent ornaments, most recent first
  Count
};
inline constexpr std::size_t kWindowCommandCount = static_cast<std::size_t>(WindowCommand::Count);

// When a command may run. The program handles no input during a busy spell (a load or a
// save): a press made then waits in the window system's queue and arrives after the spell.
enum CommandGuard : std::uint8_t {
  // Runs while busy, and a press made during a busy spell acts when it arrives.
  kRunsAlways = 0,
  // Beeps and does nothing while the program is busy; a press made during a busy spell is
  // refused when it arrives, as a whole with one beep.
  kRefusedWhileBusy = 1,
  kNeedsCurrentSlice = 2,  // does nothing, silently, without a current thumbnail
  // Runs while busy, but a press made during a busy spell is refused when it arrives, as a
  // whole with one beep: input made blind while the window stood still (a held key's repeats
  // pile up in the queue) acts on nothing.
  kRefusedAfterSpell = 4,
};

struct CommandGuardRow {
  WindowCommand command;
  std::uint8_t guard;
};
// One row a command, in the order of WindowCommand.
extern const std::array<CommandGuardRow, kWindowCommandCount> kCommandGuards;
std::uint8_t GuardOf(WindowCommand command);
// A press of command made during a busy spell is refused when it arrives (the guard's
// kRefusedWhileBusy or kRefusedAfterSpell).
bool RefusesPressMadeWhileBusy(WindowCommand command);

// The command a press on target runs: the nearest of target and its parents marked with
// MarkPressTarget (the window and its parts mark every press target they wire); None (no
// command, refused when made during a spell) when none is marked: the bare window, the
// panels, the menu bar, the strip's scroll bar.
void MarkPressTarget(QObject& target, WindowCommand command);
WindowCommand PressCommandOf(const QObject* target);

// The argument a key hands its command: a checkable item's command run by its key flips the
// check mark itself (a menu press has Qt flip it).
inline constexpr int kByKey = -1;
// The argument the File menu's "Paste Picture from Clipboard" hands PasteOver: the title and
// author are asked again at the next print, whatever the paste does.
inline constexpr int kFromFileMenu = 1;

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
  None, PrintMenu, SaveSheetMenu, BrowseMenu, RecentItems, BackgroundMenu,
  WindowSizes, FlickrPages, HelpPages,
};

enum RowFlag : std::uint8_t {
  kCheckable = 1,
  kHidden = 2,           // made, but not shown (developer mode shows the Developer menu)
  kNeedsCtrl = 4,        // a key that acts only with Ctrl held
  kHiddenAtStart = 16,   // a menu hidden while the splash shows
  kOffWhileBusy = 32,    // a menu switched off while busy: the look of the busy state, not
                         // a guard (its items' commands refuse by their own guards)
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
  int arg = 0;    // menu Item rows: the handler's argument
};

extern const std::vector<CommandRow> kCommandRows;

// The rows of place, in order.
std::vector<const CommandRow*> RowsOf(CommandPlace place);
// The Key row of qtKey; null when the key is none of the window's.
const CommandRow* KeyRow(int qtKey);
// The command a key press runs; None when the key is none of the window's or needs Ctrl and
// ctrl is not held.
WindowCommand KeyCommand(int qtKey, bool ctrl);

// Runs commands by id: each command's one handler, behind its guard. The window has one; the
// subsystems that own commands bind their handlers into it.
//
// Every command it runs is one spell of work, from its start to its end, whatever the command
// and whatever it is given (a picture of any size): the window takes no input while a handler
// runs, so input made meanwhile waits in the window system's queue, and the spell is what the
// queued-input filter judges it by when it arrives. The runner holds it, so no command can
// forget it. A command run inside another is part of the outer one's spell.
class CommandRunner {
 public:
  struct Guards {
    std::function<bool()> busy;
    std::function<void()> beep;
    std::function<bool()> hasCurrentSlice;
    // spell(true) as the outermost command starts, spell(false) as it ends (also when it
    // ends by an exception).
    std::function<void(bool running)> spell = {};
  };
  explicit CommandRunner(Guards guards);

  // The handler of command; the argument is an icon's index (0 for the others).
  void Bind(WindowCommand command, std::function<void(int)> handler);
  void Bind(WindowCommand command, std::function<void()> handler);
  bool Bound(WindowCommand command) const;
  // False (after a beep where the command refuses while busy) when command may not run now.
  bool Allows(WindowCommand command) const;
  // Runs command's handler when its guard allows it; an unbound command does nothing. True
  // when the handler ran.
  bool Run(WindowCommand command, int arg = 0) const;
  // The work of a press whose command has no bound handler (the presses on the views and the
  // face map, which carry a position): behind command's guard and inside a spell, as Run.
  bool RunPress(WindowCommand command, const std::function<void()>& work) const;

 private:
  // Holds the spell for the work of one command; a nested one adds nothing.
  class Spell;
  Guards guards_;
  std::array<std::function<void(int)>, kWindowCommandCount> handlers_;
  mutable int depth_ = 0;
};

// Builds menus from the rows: items run through the runner (connected in context),
// submenus are made from the rows of the place they open, fills are handed to fill.
struct MenuBuild {
  CommandRunner& runner;
  QObject* context;
  std::function<void(Fill, QMenu&)> fill = {};
  std::function<QMenu*(Fill)> barMenu = {};  // menus made elsewhere for Fill rows of the bar
};

struct BarMenus {
  std::vector<QMenu*> offWhileBusy;   // the rows marked kOffWhileBusy
  std::vector<QMenu*> hiddenAtStart;  // the rows marked kHiddenAtStart
};

// The menu bar's menus, left to right.
BarMenus BuildMenuBar(QMenuBar& bar, const MenuBuild& build);
// The rows of place added to menu.
void AddRows(QMenu& menu, CommandPlace place, const MenuBuild& build);
// One menu item that runs command with arg through runner when pressed (connected in
// context); name is its object name. Handlers run on triggered, so a check mark set by code
// never runs them; a checkable item whose command is refused keeps its check mark.
QAction* AddCommandItem(QMenu& menu, CommandRunner& runner, QObject* context, WindowCommand command,
                        int arg, const char* name, const QString& caption, std::uint8_t flags = 0);

}  // namespace trinkora
