/*
 * Builds the menu items of the web-page and model-background tables and carries out their
 * commands. Each item is added through AddCommandItem with its table index, which the window's
 * runner passes back as the command argument. mnuColor_Click stores a background on the 3D view,
 * copies it to the preview in swapped byte order and redraws. OpenWebPage sends picture sources to
 * the shell and help items to the desktop opener, with fallback messages. mnuSaveGIF_Click toggles
 * the preview's GIF cell mode and keeps the item's check mark in step with it.
 */
#include "mainwindow/menu_commands.h"

#include "common/colors.h"
#include "common/file_utils.h"
#include "common/shell_exec.h"
#include "mainwindow/layout/window_sizing.h"
#include "sheets/sheet_output.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QUrl>

namespace trinkora {

namespace {

constexpr const char* kOnlineResourceText = "Could not access needed online resource.";
constexpr const char* kWebpageNotFound = "Webpage not found.";
// The shell's "show normally" mode the web commands ask for; the desktop has no use for it.
constexpr std::int32_t kShowDefault = 10;

// Packs red into the low byte and blue into the high byte: red 0x19, green 0x7A, blue 0x26 gives
// 0x267A19.
std::int32_t ToBgr(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace

// The program's own pages (help, video, web site) are the help document built with it.
const std::array<WebCommand, 8> kWebCommands = {{
    {"mnuBrowseBingImages", "Public Domain Images...",
     "https://www.bing.com/images/search?q=public+domain+images", nullptr, nullptr},
    {"mnuBrowseBingArt", "Public Domain Art...",
     "https://www.bing.com/images/search?q=public+domain+art", nullptr, nullptr},
    {"mnuMarbledPaper", "Marbled Paper...",
     "https://digitalcollections.lib.washington.edu/digital/search/searchterm/marbled", nullptr,
     nullptr},
    {"mnuStainedGlass", "Stained Glass...",
     "https://www.bing.com/images/search?q=public+domain+stained+glass+patterns", nullptr,
     nullptr},
    {"mnuFlickrBrowse", "Browse Ornaments at Flickr...",
     "https://www.flickr.com/search/?text=photo%20ornament", nullptr, nullptr},
    {"mnuHelpPDF", "How to Use the Trinkora Program (PDF)", "",
     "Could not access needed online file.", "File not found."},
    {"mnuHelpVideos", "Trinkora Video...", "", kOnlineResourceText, kWebpageNotFound},
    {"mnuHelpWebSite", "Trinkora Web Site...", "", kOnlineResourceText, kWebpageNotFound},
}};

// The help PDF is looked for in the executable's own folder.
QString BundledHelpDocument() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/TrinkoraHelp.pdf");
}

MenuCommands::MenuCommands(MenuCommandHost host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {}

namespace {

// The range runs from first up to, but not including, end; i is the table index each item hands to
// OpenWebPage.
void AddWebItems(QMenu& menu, CommandRunner& runner, int first, int end) {
  for (int i = first; i < end; ++i) {
    const WebCommand& command = kWebCommands[static_cast<std::size_t>(i)];
    AddCommandItem(menu, runner, &menu, WindowCommand::WebPage, i, command.name,
                   QString::fromLatin1(command.caption));
  }
}

}  // namespace

void AddBrowseMenu(QMenu& file, CommandRunner& runner) {
  QMenu* browse = file.addMenu(QStringLiteral("Browse for Pictures"));
  browse->setObjectName(QStringLiteral("mnuBrowse"));
  // Indices 0 to 3, the image and art sources.
  AddWebItems(*browse, runner, 0, kBrowseCommands);
}

void AddBackgroundMenu(QMenu& preferences, CommandRunner& runner) {
  QMenu* menu = preferences.addMenu(QStringLiteral("Set Model Background"));
  menu->setObjectName(QStringLiteral("mnuBackColor"));
  for (std::size_t i = 0; i < kModelBackgroundItems.size(); ++i)
    AddCommandItem(*menu, runner, menu, WindowCommand::ModelBackground, static_cast<int>(i),
                   kModelBackgroundItems[i].name, QLatin1String(kModelBackgroundItems[i].caption));
}

void AddFlickrItems(QMenu& flickr, CommandRunner& runner) {
  // Only index 4, the Flickr search.
  AddWebItems(flickr, runner, kFlickrCommand, kFlickrCommand + 1);
}

void AddHelpItems(QMenu& help, CommandRunner& runner) {
  // Indices 5 to 7, the three help entries.
  AddWebItems(help, runner, kFirstHelpCommand, static_cast<int>(kWebCommands.size()));
}

void MenuCommands::mnuColor_Click(int index) {
  // kModelBackgrounds holds three colours, so index 3 falls through to the colour dialog.
  if (index >= 0 && index < static_cast<int>(kModelBackgrounds.size())) {
    SetBackColor(host_.Pic, kModelBackgrounds[static_cast<std::size_t>(index)]);
  } else if (index == 3) {
    // The seed is stored low-byte-red: 0x267A19 gives red 0x19, green 0x7A, blue 0x26.
    const QColor seed(kPickedBackgroundSeed & 0xFF, (kPickedBackgroundSeed >> 8) & 0xFF,
                      (kPickedBackgroundSeed >> 16) & 0xFF);
    const auto chosen = host_.prompts.ColorDialog(seed, QStringLiteral("Set Model Background"));
    if (!chosen) return;  // Cancel: the background stays and nothing is drawn
    SetBackColor(host_.Pic, ToBgr(*chosen));
  }
  // The colour is read back from the view, so any index, even an unknown one, brings the preview
  // back in line with the view.
  host_.preview.SetModelBackColor(SwapRedBlue(BackColor(host_.Pic)));
  host_.preview.UpdateScreen_Click();
  // Only an actual choice marks the document changed; any other index leaves it unmarked.
  if (index >= 0 && index <= 3) host_.document.MarkChanged();
}

void MenuCommands::TakeModelBackColor() {
  SetBackColor(host_.Pic, SwapRedBlue(host_.preview.ModelBackColor()));
}

void MenuCommands::mnuSaveGIF_Click() {
  // The recording state decides, not the mark the click has already flipped.
  if (host_.preview.GifCellMode()) {
    // The click itself may have toggled the mark, so it is set to match the mode that is now off.
    if (saveGif_) saveGif_->setChecked(false);
    host_.preview.SetGifCellMode(false);
    return;
  }
  // The mark stays off during the resize and the message and is turned on only with the mode.
  if (saveGif_) saveGif_->setChecked(false);
  if (host_.ResizeToGifSize) host_.ResizeToGifSize();
  const QString cells = QDir::toNativeSeparators(host_.preview.CellsFolder());
  host_.prompts.Msg(
      QStringLiteral(
          "Click File>Preferences>Set Model Background to set background of the ornament "
          "picture.\r\n\r\n"
          "Click the Spin button above the picture to save cells for GIF Animation into\r\n"
          "    %1 folder.\r\n\r\n"
          "Join the cells into an animated GIF with an online GIF maker such as "
          "https://ezgif.com/maker\r\n"
          "Normal speed and a custom size of 196x196 gives an OK result.")
          .arg(cells));
  host_.preview.SetGifCellMode(true);
  if (saveGif_) saveGif_->setChecked(true);
}

void MenuCommands::OpenWebPage(int index) {
  // An index outside the table is ignored without a message.
  if (index < 0 || index >= static_cast<int>(kWebCommands.size())) return;
  const WebCommand& command = kWebCommands[static_cast<std::size_t>(index)];
  const QString address = QString::fromLatin1(command.address);
  // Entries without a failure text are the picture sources, indices 0 to 4.
  if (!command.failText) {
    // The picture sources: the shell layer opens the fixed address and shows nothing itself.
    ShellExec(address, kShowDefault, QString(), QString(), QStringLiteral("open"), host_.opener);
    return;
  }
  // The help items: the bundled document, which must be there to be opened, and a program
  // the desktop opens it with; the result of the desktop's opener alone says neither.
  const bool local = address.isEmpty();
  // A web address counts as reachable here; the local document must have a non-empty path and
  // exist on disk.
  const bool there = !local || (!host_.helpDocument.isEmpty() && FileExists(host_.helpDocument));
  if (there && host_.opener.OpenWithDefaultApplication(
                   local ? QUrl::fromLocalFile(host_.helpDocument) : QUrl(address)))
    return;
  // The document exists but no program opened it, so the missing-viewer box is shown instead of
  // the failure text.
  if (there && local) {
    // The document is here and only a program to show it is missing, as for the sheets.
    sheets::ShowPdfViewerNotFound(host_.prompts);
    return;
  }
  // Reached when the document is missing or a web page failed to open; for the PDF item the box
  // reads "Could not access needed online file." under the title "File not found."
  host_.prompts.Msg(QString::fromLatin1(command.failText), desktop::Buttons::OK,
                    QString::fromLatin1(command.failTitle));
}

}  // namespace trinkora
