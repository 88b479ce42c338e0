// The window's wiring of the 3D view's mouse: picking, face assignment and the drag hints.

#include "mainwindow/main_window.h"

#include <QMenu>
#include <QMenuBar>

#include "mainwindow/window_controls.h"
#include "preview/face_map.h"
#include "preview/face_map_widget.h"
#include "preview/model_mouse.h"
#include "preview/ornament_preview.h"
#include "preview/preview_widget.h"

namespace trinkora {

void TrinkoraMain::WireModelMouse() {
  const desktop::Clock& clock = services_.clock ? *services_.clock : steadyClock_;
  modelMouse_ = std::make_unique<ModelMouse>(
      *ornament_, clock,
      ModelMouseHost{
          .Busy = [this] { return busy_.BusyFlag(); },
          .Beep = [this] { services_.prompts.Beep(); },
          .Caption = [this] { return windowTitle(); },
          .SetCaption = [this](const QString& caption) { setWindowTitle(caption); },
          .SavedCaption = [this] { return savedCaption_; },
          .SetSavedCaption = [this](const QString& caption) { savedCaption_ = caption; },
          .HidePointer =
              [this](bool hidden) {
                controls_->Pic->setCursor(hidden ? Qt::BlankCursor : Qt::CrossCursor);
              },
          .FaceAssignMode = [this] { return faceAssignMode_; },
          .CurrentTextureFile = [this] { return slices_.CurrentTextureFile; },
          .RecalcSlice = [this] { editor_->RecalcSlice(); },
          .Picked =
              [this](const PickResult& pick) {
                ornament_->RenderLoopRunning = false;
                if (pick.position)
                  faceMap_->Decode({}, pick.position->view, pick.position->triangle, kMarkPicked);
                else if (!pick.hit)
                  faceMap_->Decode({0, 0}, 0, 0, kMarkPicked);
                faceMapView_->SetPicture(faceMap_->Picture());
              }});
  faceMap_ = std::make_unique<FaceMap>();
  faceMapView_ = new FaceMapWidget(controls_->OButRaft);
  faceMapView_->move(0, 5);
  faceMapView_->SetPicture(faceMap_->Picture());
  faceMapView_->OnPress = [this](QPoint at) { FaceMapPressed(at, false); };
  faceMapView_->OnDoubleClick = [this](QPoint at) { FaceMapPressed(at, true); };
  PreviewWidget* pic = controls_->Pic;
  pic->setCursor(Qt::CrossCursor);
  pic->OnMouseDown = [this](int button, QPointF pos) { modelMouse_->Pic_MouseDown(button, pos); };
  pic->OnMouseMove = [this](bool down, QPointF pos) { modelMouse_->Pic_MouseMove(down, pos); };
  pic->OnMouseUp = [this](QPointF pos) { modelMouse_->Pic_MouseUp(pos); };
  pic->OnDoubleClick = [this](bool ctrl) { modelMouse_->Pic_DblClick(ctrl); };
}

void TrinkoraMain::FaceMapPressed(QPoint at, bool doubleClick) {
  ornament_->RenderLoopRunning = false;
  faceMap_->Decode(at, 0, 0, kMarkClicked);
  faceMapView_->SetPicture(faceMap_->Picture());
  if (doubleClick && faceAssignMode_ && faceMap_->SelectedFace >= 0 &&
      ornament_->AssignFace(faceMap_->SelectedFace, slices_.CurrentTextureFile, false))
    editor_->RecalcSlice();
  if (faceMap_->Selected.view != 0) ornament_->RotateToSquareStart(faceMap_->Selected.view);
}

// Neither command marks the document as changed.
void TrinkoraMain::AddModelMenu() {
  QMenu* model = menuBar()->addMenu(QStringLiteral("Model"));
  model->setObjectName(QStringLiteral("mnuModel"));
  QAction* setAll = model->addAction(QStringLiteral("Set All Faces to Current Slice"));
  setAll->setObjectName(QStringLiteral("mnuModelSetAll"));
  connect(setAll, &QAction::triggered, this, [this] {
    preview_->SetAllTextures(slices_.CurrentTextureFile, slices_.CurrentSlice);
    editor_->RecalcSlice();
  });
  QAction* reset = model->addAction(QStringLiteral("Clear Model"));
  reset->setObjectName(QStringLiteral("mnuModelReset"));
  connect(reset, &QAction::triggered, this, [this] {
    for (int face = 0; face < kFaceCount; ++face) ornament_->AssignFace(face, QString(), true);
    editor_->RecalcSlice();
    preview_->UpdateScreen_Click();
  });
}

}  // namespace trinkora
