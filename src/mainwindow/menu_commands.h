#pragma once
// The main window's preference commands (model background, animated-GIF cells), the commands
// that open web pages and the bundled help, and the menu items of their tables, which run them
// through the window's runner (WebPage, ModelBackground).

#include "mainwindow/command_table.h"
#include "platform/desktop/prompts.h"
#include "platform/desktop/shell_opener.h"
#include "services/document_services.h"
#include "services/preview_services.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace trinkora {

// One web command. An empty address opens the bundled help document; a failure text is shown
// (once, OK only) when the page or the document cannot be reached, and none means a failure
// stays silent. A help document that is there but that no program opens gets the sheets' box
// that says no PDF viewer was found instead.
struct WebCommand {
  const char* name;     // the menu item's object name
  const char* caption;
  const char* address;  // a fixed https address, or empty for the help document
  const char* failText;
  const char* failTitle;
};

inline constexpr int kBrowseCommands = 4;  // "Browse for Pictures": the first four
inline constexpr int kFlickrCommand = 4;
inline constexpr int kFirstHelpCommand = 5;
extern const std::array<WebCommand, 8> kWebCommands;

// The model backgrounds of "Set Model Background", blue-green-red; the last item asks the
// colour dialog, which starts from kPickedBackgroundSeed.
inline constexpr std::array<std::int32_t, 3> kModelBackgrounds = {0xFFFFFF, 0x6000, 0x252833};
inline constexpr std::int32_t kPickedBackgroundSeed = 0x267A19;

// The items of "Set Model Background", in the order of mnuColor_Click's index.
struct BackgroundItem {
  const char* name;  // the menu item's object name
  const char* caption;
};
inline constexpr std::array<BackgroundItem, 4> kModelBackgroundItems = {{
    {"mnuColor0", "White"}, {"mnuColor1", "Green"}, {"mnuColor2", "Black"},
    {"mnuColor3", "Select Color..."}}};

// The menu items of the tables, added where the window's command table says; each runs its
// command through runner with the item's index.
void AddBrowseMenu(QMenu& file, CommandRunner& runner);
void AddBackgroundMenu(QMenu& preferences, CommandRunner& runner);
void AddFlickrItems(QMenu& flickr, CommandRunner& runner);
void AddHelpItems(QMenu& help, CommandRunner& runner);

// The help document as built beside the program.
QString BundledHelpDocument();

struct MenuCommandHost {
  desktop::Prompts& prompts;
  desktop::ShellOpener& opener;
  // The model background, one frame and the spin's animated-GIF cells (the mode and folder).
  PreviewServices& preview;
  // The document keeps the model's background: choosing one marks it changed.
  DocumentServices& document;
  QWidget* Pic;              // the 3D view, whose own colour is the model's background
  QString helpDocument;      // the bundled help document's path
  std::function<void()> ResizeToGifSize = {};  // the window to 480 x 360
};

class MenuCommands final : public QObject {
 public:
  MenuCommands(MenuCommandHost host, QObject* parent = nullptr);

  // File's "Save Animated GIF..." item, whose check mark shows the recording mode.
  void SetSaveGifItem(QAction* item) { saveGif_ = item; }

  // index 0 white, 1 green, 2 the window's own colour, 3 the colour dialog; any other index
  // only takes the model's background from the 3D view again. Cancel in the dialog changes
  // nothing.
  void mnuColor_Click(int index);
  void mnuSaveGIF_Click();
  // Opens kWebCommands[index].
  void OpenWebPage(int index);
  // After a document was opened: the 3D view takes the model's background the document gave,
  // so the view stays the one owner of the colour.
  void TakeModelBackColor();

  QAction* mnuSaveGIF() const { return saveGif_; }

 private:
  MenuCommandHost host_;
  QAction* saveGif_ = nullptr;
};

}  // namespace trinkora
