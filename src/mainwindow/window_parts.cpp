#include "mainwindow/window_parts.h"

#include "editing/crop_edit_dialog.h"
#include "editing/editor_view.h"
#include "editing/picture_animation.h"
#include "editing/picture_import.h"
#include "editing/slice_editor.h"
#include "mainwindow/document/document_files.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/menu_commands.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/slices/slice_document.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "preview/face_map.h"
#include "preview/model_mouse.h"
#include "preview/ornament_preview.h"
#include "preview/ornament_preview_services.h"
#include "preview/preview_widget.h"
#include "publishing/publish_command.h"

#include <QAction>

namespace trinkora {

WindowParts::WindowParts(desktop::Prompts& prompts, BusyState& busy, PartStandIns standIns)
    : slices(QString(), prompts), prompts_(prompts), busy_(busy), standIns_(standIns) {}

WindowParts::~WindowParts() = default;

void WindowParts::BuildPreview(PreviewWiring wiring) {
  ornament = std::make_unique<OrnamentPreview>(
      OrnamentPreview::Services{wiring.host, wiring.slices, wiring.prompts,
                                wiring.clock ? *wiring.clock : steadyClock, wiring.input,
                                std::move(wiring.deviceFactory)},
      wiring.view);
  // The model's background is the 3D view's own colour: the window's may differ (the
  // recording layout paints it red).
  ownPreviewServices = std::make_unique<OrnamentPreviewServices>(
      *ornament, [view = wiring.view, small = std::move(wiring.smallWindow)] {
        return OrnamentPreviewServices::WindowFacts{small(), BackColor(view)};
      });
  preview = standIns_.preview ? standIns_.preview : ownPreviewServices.get();
}

void WindowParts::BuildEditor(const EditorWiring& wiring) {
  editorViews = std::make_unique<EditorViewPair>(wiring.triangleView, wiring.zoomedView);
  ownEditor = std::make_unique<SliceEditor>(
      SliceEditor::Services{slices, wiring.host, *preview, wiring.input, *editorViews, wiring.state});
  ownEditor->RunCropDialog = [&prompts = wiring.prompts, parent = wiring.dialogParent](
                                 CropEditHandOver& handOver) {
    return RunCropEditDialog(handOver, prompts, parent);
  };
  editor = standIns_.editor ? standIns_.editor : ownEditor.get();
}

void WindowParts::BuildAnimation(AnimationWiring wiring) {
  animation = std::make_unique<PictureAnimation>(
      slices, *editor,
      PictureAnimation::Calls{.BusyFlag = [this] { return busy_.BusyFlag(); },
                              .Beep = [this] { prompts_.Beep(); },
                              .ShowRunning = std::move(wiring.showRunning),
                              .MarkOrnamentAsChanged = std::move(wiring.markChanged)});
}

void WindowParts::BuildImport(ImportWiring wiring) {
  const desktop::Clipboard& clipboard = wiring.clipboard ? *wiring.clipboard : systemClipboard;
  import = std::make_unique<PictureImport>(
      prompts_, clipboard, busy_,
      PictureImportCalls{
          .BrowseForFile = std::move(wiring.browseForFile),
          .LoadPictureAsNewOrnament =
              [this](const QString& path) { return LoadPictureAsNewOrnament(path); },
          .RunCropDialog = std::move(wiring.runCropDialog),
          .ClearTitleAuthorConfirmed = std::move(wiring.clearTitleAuthorConfirmed),
          .InstanceFolder = [this] { return slices.InstanceFolder(); },
          .WorkFolder = std::move(wiring.workFolder),
          .OrnamentsFolder = std::move(wiring.ornamentsFolder),
          .OrnamentName = [this] { return document->OrnamentName(); }});
}

void WindowParts::BuildSliceCommands(SliceCommandWiring wiring) {
  desktop::Clipboard& clipboard = wiring.clipboard ? *wiring.clipboard : systemClipboard;
  sliceCommands = std::make_unique<SliceCommands>(
      *sliceDocument, *editor, *preview, prompts_, clipboard, busy_, wiring.sheet,
      SliceCommandCalls{
          .LoadOrnamentForAdd = [this] { return documentFiles->LoadOrnament(AddMode::Yes); },
          .CutLineColor = [this] { return sheetBuilder->GetCutLineColor(); },
          .mnuFancyModel_Click = std::move(wiring.switchAdvancedControls),
          .ModelMenu = std::move(wiring.modelMenu),
          .NoSliceShown = std::move(wiring.noSliceShown),
          .MarkOrnamentAsChanged = std::move(wiring.markChanged)});
}

void WindowParts::BuildDocument(DocumentWiring wiring) {
  strip = new ThumbnailStrip(wiring.client);
  strip->PicRaft()->hide();
  sliceDocument = std::make_unique<SliceDocument>(
      slices, *strip, *editor, prompts_,
      SliceDocumentCalls{.SetTriIcon = wiring.host.SetTriIcon, .DumpData = wiring.host.DumpData});
  strip->SetCalls(std::move(wiring.strip));
  documentFiles = std::make_unique<DocumentFiles>(*sliceDocument, *preview, *editor, prompts_,
                                                  busy_, wiring.sheet, std::move(wiring.host));
  documentFiles->Titles().DialogParent = wiring.dialogParent;
  documentFiles->Titles().DialogTopLeft = std::move(wiring.dialogTopLeft);
  ChooseDocument();
}

void WindowParts::BuildMenuCommands(MenuCommandWiring wiring) {
  menuCommands = std::make_unique<MenuCommands>(MenuCommandHost{
      .prompts = prompts_,
      .opener = wiring.opener ? *wiring.opener : ownShell,
      .preview = *preview,
      .Pic = wiring.view,
      .helpDocument =
          wiring.helpDocument.isEmpty() ? BundledHelpDocument() : std::move(wiring.helpDocument),
      .ResizeToGifSize = std::move(wiring.resizeToGifSize),
      .CellsFolder = [this] { return preview->CellsFolder(); },
      .GifCellMode = [this] { return preview->GifCellMode(); },
      .SetGifCellMode = [this](bool on) { preview->SetGifCellMode(on); },
      .MarkOrnamentAsChanged = std::move(wiring.markChanged)});
}

void WindowParts::ChooseDocument() {
  document = standIns_.document ? standIns_.document : documentFiles.get();
}

DocumentFiles* WindowParts::ServingDocument() const {
  return document == documentFiles.get() ? documentFiles.get() : nullptr;
}

SliceEditor* WindowParts::ServingEditor() const {
  return editor == ownEditor.get() ? ownEditor.get() : nullptr;
}

void WindowParts::MarkOrnamentAsChanged() {
  if (DocumentFiles* files = ServingDocument()) files->MarkOrnamentAsChanged();
}

bool WindowParts::LoadOrnamentFromMenu() {
  DocumentFiles* files = ServingDocument();
  return files && files->LoadOrnament(AddMode::No);
}

void WindowParts::SaveOrnamentFromMenu() {
  if (DocumentFiles* files = ServingDocument()) files->mnuSaveOrnament_Click();
}

void WindowParts::DefaultAuthorFromMenu() {
  if (DocumentFiles* files = ServingDocument()) files->mnuDefAuthor_Click();
}

bool WindowParts::LoadPictureAsNewOrnament(const QString& path) {
  DocumentFiles* files = ServingDocument();
  return files && files->LoadPictureAsNewOrnament(path);
}

bool WindowParts::GetTitleAndAuthor() {
  DocumentFiles* files = ServingDocument();
  return !files || files->GetTitleAndAuthor();
}

QString WindowParts::OrnamentTitle() const {
  DocumentFiles* files = ServingDocument();
  return files ? files->Titles().OrnamentTitle : document->OrnamentName();
}

void WindowParts::FillRecentMenu(QMenu& menu, QObject* context, std::function<void()> afterLoad) {
  DocumentFiles* files = ServingDocument();
  if (!files) return;
  files->FillRecentMenu(&menu);
  for (int i = 0; i < RecentOrnaments::kMenuItems; ++i)
    QObject::connect(files->RecentItems().mnuRec(i), &QAction::triggered, context, afterLoad);
}

void WindowParts::OfferFaceTexture(const QImage& picture,
                                   std::shared_ptr<const render3d::Texture> texture) {
  if (preview == ownPreviewServices.get())
    ownPreviewServices->OfferFaceTexture(picture, std::move(texture));
}

}  // namespace trinkora
