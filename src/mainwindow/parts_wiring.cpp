// The window's wiring of its parts: what each subsystem the parts build (window_parts.h)
// reaches in the window, handed over as the subsystem's wiring struct.

#include "mainwindow/main_window.h"

#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/window_controls.h"
#include "preview/ornament_preview.h"
#include "preview/preview_widget.h"

#include <QMenu>
#include <QMenuBar>

namespace trinkora {

// The subsystems in the order they need each other: the 3D preview and the editor, which the
// document, the commands and the animation work through, then the document, the sheets, the
// animation and the commands over it (each marks it changed itself) and publishing over the
// sheets.
void TrinkoraMain::BuildParts() {
  parts_->BuildPreview({*this, services_.prompts, services_.clock, &services_.input,
                        services_.deviceFactory, controls_->Pic});
  parts_->BuildEditor({*this, captionHint_, controls_->rotPic, controls_->DisplayPic,
                       services_.input, services_.prompts, this});
  BuildDocumentParts();
  parts_->BuildAnimation({.showRunning = [this](bool running) {
    controls_->AnimateIcon->SetState(running ? 1 : 0);
    controls_->SelectionControlRaft->setVisible(!running);
  }});
  controls_->Pic->OnPaint = [this] {
    if (!busy_.BuildingSheet()) parts_->preview->Pic_Paint();
  };
  // A device that cannot take the new size ends the program the normal way, so the open
  // ornament still reaches LastOrnament.orn; queued, so the failing reset finishes first.
  parts_->preview->SetDeviceFailedHandler([this] {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  });
  WireModelMouse();

  parts_->BuildMenuCommands(
      {.view = controls_->Pic,
       .helpDocument = services_.helpDocument,
       .resizeToGifSize =
           [this] {
             ResizeWindowToStandardSize(this, kSmallWindowWidth, 360, scale_.displayScale,
                                        services_.screens());
           }});
  parts_->BuildPublishing({.mailSettings = services_.mailSettings,
                           .mailTransport = services_.mailTransport,
                           .dialogParent = this});
}

// The document on the client area, the sheet builder over it (the slice commands take its
// cut-line colour), the slice commands with their command bar and the picture import, which
// makes new ornaments of pictures from outside.
void TrinkoraMain::BuildDocumentParts() {
  parts_->BuildDocument(
      {.client = client_,
       .strip = {.Thumb_Click =
                     [this](int index) { commands_.Run(WindowCommand::SelectThumb, index); },
                 .Thumb_MouseMove = [this](int index) { Thumb_MouseMove(index); },
                 .PicRaft_MouseMove = [this] { PicRaft_MouseMove(); }},
       .host = *this,
       .dialogParent = this,
       .dialogNear = controls_->ModelControlraft});
  parts_->BuildSheets({.saveOrnament =
                           [this](bool silentSave) { mnuSaveOrnament_Click(silentSave); },
                       .showProgress = [this](const QString& progress) {
                         setWindowTitle(progress);
                       }});
  parts_->BuildSliceCommands(
      {.modelMenu = [this] { return menuBar()->findChild<QMenu*>(QStringLiteral("mnuModel")); },
       // The layout hides the editor's views and panels while no live slice is current.
       .noSliceShown = [this] { LayoutScreen(true); }});
  parts_->sliceCommands->BindCommands(commands_);
  parts_->sliceCommands->BuildCommandBar(controls_->PicRaft2, this);
  controls_->PicRaft2->raise();  // the bar lies over the strip's top edge
  parts_->BuildImport({.dialogParent = this});
}

}  // namespace trinkora
