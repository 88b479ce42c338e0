/*
 * Builds the window's subsystems and wires them to each other and to the window. Each Build method
 * dereferences parts built before it: the editor needs the preview, the document needs the editor,
 * the sheets need the document, the slice commands need the sheets, and publishing needs the
 * sheets and the document. The window therefore calls them in that order, and calls SetFolders
 * last. Many of the calls handed out capture this, so they read folders_, import and document at
 * the moment they run rather than when they were built.
 */
#include "mainwindow/window_parts.h"

#include "editing/crop_edit_dialog.h"
#include "editing/editor_view.h"
#include "editing/picture_animation.h"
#include "editing/picture_import.h"
#include "editing/print_cell_job.h"
#include "editing/slice_editor.h"
#include "platform/desktop/file_dialogs.h"
#include "document/document_files.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/menu_commands.h"
#include "mainwindow/slices/slice_commands.h"
#include "document/slice_document.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "preview/face_map.h"
#include "preview/model_mouse.h"
#include "preview/ornament_preview.h"
#include "preview/preview_widget.h"
#include "publishing/mail_it.h"
#include "publishing/publish_command.h"
#include "publishing/publish_message.h"

#include <QAction>
#include <QApplication>

#include <functional>

namespace trinkora {

// The clipboard and shell_ bind to what is handed in, or else to the parts' own member. viewers_
// is declared after shell_, so it is built with shell_ already bound.
WindowParts::WindowParts(desktop::Prompts& prompts, BusyState& busy, desktop::ShellOpener* shell,
                         desktop::Clipboard* givenClipboard)
    : slices(QString(), prompts),
      clipboard(givenClipboard ? *givenClipboard : systemClipboard),
      prompts_(prompts),
      busy_(busy),
      shell_(shell ? *shell : ownShell_) {}

WindowParts::~WindowParts() = default;

void WindowParts::BuildPreview(PreviewWiring wiring) {
  // The model's background is the 3D view's own colour (the view tells it): the window's may
  // differ (the recording layout paints it red).
  preview = std::make_unique<OrnamentPreview>(
      OrnamentPreview::Services{wiring.host, sliceSource, wiring.prompts,
                                wiring.clock ? *wiring.clock : steadyClock, wiring.input,
                                std::move(wiring.deviceFactory)},
      wiring.view);
  preview->SetRotateBackColor(editorState.RotateBackColor);
}

void WindowParts::BuildModelMouse(ModelMouseWiring wiring) {
  // Reads *preview, so BuildPreview must already have run; the mouse reads the current slice
  // through sliceSource, the same source the preview uses.
  modelMouse = std::make_unique<ModelMouse>(*preview, wiring.window, wiring.caption,
                                            wiring.clock ? *wiring.clock : steadyClock,
                                            sliceSource);
  faceMap = std::make_unique<FaceMap>();
}

void WindowParts::BuildEditor(const EditorWiring& wiring) {
  editorViews = std::make_unique<EditorViewPair>(wiring.triangleView, wiring.zoomedView);
  // Takes *preview, so BuildPreview comes first. editorState is shared with the preview's
  // background colour and with the print cells.
  editor = std::make_unique<SliceEditor>(
      SliceEditor::Services{slices, wiring.host, wiring.caption, *preview, wiring.input,
                            *editorViews, editorState});
  // Captures the Prompts object the wiring refers to, not the wiring itself. The call therefore
  // still works after this method returns.
  editor->RunCropDialog = [&prompts = wiring.prompts, parent = wiring.dialogParent](
                                 CropEditHandOver& handOver) {
    return RunCropEditDialog(handOver, prompts, parent);
  };
}

void WindowParts::BuildAnimation(AnimationWiring wiring) {
  animation = std::make_unique<PictureAnimation>(
      slices, *editor, *document,
      PictureAnimation::Calls{.ShowRunning = std::move(wiring.showRunning)});
}

void WindowParts::BuildImport(ImportWiring wiring) {
  import = std::make_unique<PictureImport>(
      prompts_, clipboard, busy_, *document,
      PictureImportCalls{
          .BrowseForFile =
              [this](const BrowseRequest& r) {
                // Makes a new browser on every call, so folders set later by SetFolders take
                // effect without rebuilding import.
                return FileBrowser(prompts_, folders_.DataFolder, folders_.WorkFolder).BrowseForFile(r);
              },
          // Over the dialog that asked for it (publishing's), else over the window.
          .RunCropDialog =
              [this, parent = wiring.dialogParent](CropEditHandOver& h) {
                QWidget* modal = QApplication::activeModalWidget();
                return RunCropEditDialog(h, prompts_, modal ? modal : parent);
              },
          .ClearTitleAuthorConfirmed = [this] { sheet.TitleAuthorConfirmed = false; },
          .WorkFolder = [this] { return folders_.WorkFolder; },
          .OrnamentsFolder = [this] { return folders_.OrnamentsFolder; }});
}

void WindowParts::BuildSliceCommands(SliceCommandWiring wiring) {
  // Dereferences sliceDocument, document, editor, preview and sheetBuilder, so BuildDocument and
  // BuildSheets must come first.
  sliceCommands = std::make_unique<SliceCommands>(
      *sliceDocument, *document, *editor, *preview, prompts_, clipboard, busy_, sheet, *sheetBuilder,
      SliceCommandCalls{
          .ModelMenu = std::move(wiring.modelMenu),
          .NoSliceShown = std::move(wiring.noSliceShown)});
}

void WindowParts::BuildDocument(DocumentWiring wiring) {
  // The strip is a child of the client area, which deletes it; the parts keep only a raw pointer
  // to it. Its panel stays hidden until the window shows it.
  strip = new ThumbnailStrip(wiring.client, thumbs);
  strip->PicRaft()->hide();
  sliceDocument = std::make_unique<SliceDocument>(slices, thumbs, *editor, prompts_);
  // Replaces any PrintingSheet the window supplied, so the strip always asks the parts' busy
  // state.
  wiring.strip.PrintingSheet = [this] { return busy_.BuildingSheet(); };
  strip->SetCalls(std::move(wiring.strip));
  // The document takes the window's host by pointer; the host is a reference in the wiring, so the
  // pointer refers to the window's object.
  document = std::make_unique<DocumentFiles>(*sliceDocument, *preview, *editor, prompts_,
                                             busy_, sheet, &wiring.host);
  // The slices' icon and lists reach the window with the document's state.
  sliceDocument->SetHost(document.get());
  authorDialog = std::make_unique<AuthorDialogRunner>(prompts_);
  authorDialog->Parent = wiring.dialogParent;
  authorDialog->Near = wiring.dialogNear;
  document->Titles().SetDialog(authorDialog.get());
  // Runs last, because the editor exists before the document: SliceDocument needed *editor, and
  // now the editor gets the finished document.
  editor->SetDocument(*document);
}

void WindowParts::BuildMenuCommands(MenuCommandWiring wiring) {
  // An empty help path falls back to the bundled help document.
  menuCommands = std::make_unique<MenuCommands>(MenuCommandHost{
      .prompts = prompts_,
      .opener = shell_,
      .preview = *preview,
      .document = *document,
      .Pic = wiring.view,
      .helpDocument =
          wiring.helpDocument.isEmpty() ? BundledHelpDocument() : std::move(wiring.helpDocument),
      .ResizeToGifSize = std::move(wiring.resizeToGifSize)});
}

void WindowParts::BuildSheets(SheetWiring wiring) {
  sheets::SheetHost host{prompts_, sheet, *preview, *document};
  host.SaveOrnament = std::move(wiring.saveOrnament);
  // Each cell the editor's way, straight from the slice's picture file and a copy of its record.
  host.CellFor = std::bind_front(&PrintCellJob, std::cref(slices), std::cref(editorState));
  host.busy = &busy_;
  host.ShowProgress = std::move(wiring.showProgress);
  // Both viewer calls are bound to the parts' own viewer lookup, so the ahead-of-time question and
  // the later open share its state.
  host.AskForViewer = std::bind_front(&desktop::ViewerLookup::AskAhead, &viewers_);
  host.OpenInViewer = std::bind_front(&desktop::ViewerLookup::OpenInViewer, &viewers_);
  sheetBuilder = std::make_unique<sheets::SheetBuilder>(std::move(host));
  sheetCommands = std::make_unique<sheets::SheetCommands>(*sheetBuilder, prompts_);
}

void WindowParts::BuildPublishing(PublishWiring wiring) {
  auto loadSettings = std::move(wiring.mailSettings);
  // With no loader given, the settings are read from the mail settings file each time publishing
  // asks for them.
  if (!loadSettings) loadSettings = [] { return mail::LoadMailSettings(mail::MailSettingsPath()); };
  auto transport = std::move(wiring.mailTransport);
  // With no transport given, the SMTP transport is made from the settings on each send.
  if (!transport) transport = mail::MakeSmtpTransport;
  publish = std::make_unique<publishing::PublishCommand>(publishing::PublishHost{
      prompts_, *sheetBuilder, *document,
      [this] { return folders_.WorkFolder; }, std::move(loadSettings),
      [this, transport = std::move(transport),
       parent = wiring.dialogParent](const mail::MailSettings& settings,
                                     const QString& publishPrefix) {
        // The name and title are read when publishing runs, so a rename after the build is still
        // honoured.
        const QString name = document->OrnamentName();
        publishing::MailIt dialog(
            publishing::MailItHost{
                prompts_,
                publishing::PublishFilesFor(publishPrefix, folders_.OrnamentsFolder, name),
                folders_.DataFolder, document->Titles().OrnamentTitle, settings, transport,
                [this] { return import->mnuLoadPhoto_Click(); },
                [this] { return import->mnuPastePhoto_Click(); }},
            parent);
        // Blocks until the dialog closes; the dialog lives only for this one publish.
        dialog.exec();
      }});
}

void WindowParts::SetFolders(const AppFolders& folders) {
  // Copied first so that the lambdas reading folders_ see the new folders, then pushed into each
  // part that keeps its own copy. The document, the sheet builder, the slice commands and the
  // preview must all be built before this is called.
  folders_ = folders;
  document->SetFolders(folders_);
  sheetBuilder->SetFolders(folders_.DataFolder, folders_.WorkFolder, folders_.FilesFolder,
                           folders_.AutoSaveFile);
  sliceCommands->SetFolders(folders_);
  preview->SetCellsFolder(folders_.CellsFolder);
}

bool WindowParts::OpenInViewer(const QString& path, const QString& mimeType) {
  return viewers_.OpenInViewer(path, mimeType);
}

void WindowParts::OfferFaceTexture(const QImage& picture,
                                   std::shared_ptr<const render3d::Texture> texture) {
  preview->OfferFaceTexture(picture, std::move(texture));
}

}  // namespace trinkora
