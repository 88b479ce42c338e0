// The window's wiring of the 3D model: the view's mouse (picking, face assignment and the drag
// hints), the face map with its hover marks, the tilt icon and the Model commands.

#include "mainwindow/main_window.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "common/colors.h"
#include "document/ornament_settings.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "mainwindow/window_controls.h"
#include "platform/imaging/kit_image.h"
#include "preview/face_map.h"
#include "preview/face_map_widget.h"
#include "preview/model_mouse.h"
#include "preview/ornament_preview.h"
#include "preview/preview_widget.h"

#include <algorithm>

namespace trinkora {

void TrinkoraMain::WireModelMouse() {
  parts_->BuildModelMouse({.window = *this, .caption = captionHint_, .clock = services_.clock});
  faceMapView_ = new FaceMapWidget(controls_->OButRaft);
  faceMapView_->move(0, 5);
  faceMapView_->SetPicture(parts_->faceMap->Picture());
  MarkPressTarget(*faceMapView_, WindowCommand::FaceMap);
  faceMapView_->OnPress = [this](QPoint at) { FaceMapPressed(at, false); };
  faceMapView_->OnDoubleClick = [this](QPoint at) { FaceMapPressed(at, true); };
  // In the map's empty lower right corner, in a small font.
  TLabel_ = new QLabel(QStringLiteral("TLabel"), controls_->OButRaft);
  TLabel_->setObjectName(QStringLiteral("TLabel"));
  QFont small = TLabel_->font();
  small.setPointSizeF(7);
  TLabel_->setFont(small);
  TLabel_->setGeometry(296, 104, 45, 16);
  // A press or double click on the 3D view is the ModelView command's: refused while busy,
  // each click with its beep.
  PreviewWidget* pic = controls_->Pic;
  pic->setCursor(Qt::CrossCursor);
  MarkPressTarget(*pic, WindowCommand::ModelView);
  pic->OnMouseDown = [this](int button, QPointF pos) {
    commands_.RunPress(WindowCommand::ModelView,
                       [&] { parts_->modelMouse->Pic_MouseDown(button, pos); });
  };
  pic->OnMouseMove = [this](bool down, QPointF pos) { parts_->modelMouse->Pic_MouseMove(down, pos); };
  pic->OnMouseUp = [this](QPointF pos) { parts_->modelMouse->Pic_MouseUp(pos); };
  pic->OnDoubleClick = [this](bool ctrl) {
    commands_.RunPress(WindowCommand::ModelView, [&] { parts_->modelMouse->Pic_DblClick(ctrl); });
  };
  // Moves over the bare window reach it without a button held.
  client_->setMouseTracking(true);
}

void TrinkoraMain::HidePointer(bool hidden) {
  // The recording layout keeps the pointer hidden after a drag, out of the film.
  if (hidden || !specialLayout_)
    controls_->Pic->setCursor(hidden ? Qt::BlankCursor : Qt::CrossCursor);
}

void TrinkoraMain::Picked(const PickResult& pick) {
  parts_->preview->StopSpin();
  if (pick.hit) TLabel_->setText(PickLabel(pick));
  if (pick.position)
    parts_->faceMap->Decode({}, pick.position->view, pick.position->triangle, kMarkPicked);
  else if (!pick.hit)
    parts_->faceMap->Decode({0, 0}, 0, 0, kMarkPicked);
  faceMapView_->SetPicture(parts_->faceMap->Picture());
}

// What the faces show is saved with the document.
void TrinkoraMain::FacesChanged() {
  parts_->editor->RecalcSlice();
  DumpData();
  parts_->document->MarkChanged();
}

void TrinkoraMain::FaceMapPressed(QPoint at, bool doubleClick) {
  commands_.RunPress(WindowCommand::FaceMap, [&] {
    parts_->preview->StopSpin();
    parts_->faceMap->Decode(at, 0, 0, kMarkClicked);
    faceMapView_->SetPicture(parts_->faceMap->Picture());
    if (doubleClick && DocumentSettings().FaceAssignMode() && parts_->faceMap->SelectedFace >= 0 &&
        parts_->preview->AssignFace(parts_->faceMap->SelectedFace, LiveSliceTextureFile(), false))
      FacesChanged();
    if (parts_->faceMap->Selected.view != 0) {
      parts_->preview->RotateToSquareStart(parts_->faceMap->Selected.view);
      ShowOrientBut();  // the turn sets a tilted model upright first
    }
  });
}

void TrinkoraMain::Thumb_MouseMove(int index) {
  if (!parts_->faceMap) return;
  const int slice = parts_->strip->Thumb2Slice(index);
  parts_->faceMap->ClearMarks();
  const std::vector<std::int16_t> faceSlices = parts_->preview->FaceSlices();
  for (int face = 0; face < kFaceCount; ++face) {
    if (faceSlices[static_cast<std::size_t>(face)] != slice) continue;
    // Each mark stops a running spin, as a click on the map does.
    parts_->preview->StopSpin();
    const MapPosition square = SquarePositionOfFace(face);
    parts_->faceMap->Decode({}, square.view, square.triangle, kMarkHover, true);
  }
  faceMapView_->SetPicture(parts_->faceMap->Picture());
}

void TrinkoraMain::PicRaft_MouseMove() {
  if (!parts_->faceMap) return;
  parts_->faceMap->ClearMarks();
  faceMapView_->SetPicture(parts_->faceMap->Picture());
}

void TrinkoraMain::Form_MouseMove(QPoint at) {
  // Only the window itself: a move over a control that passes it on is not the bare window.
  if (captionHint_.Showing() && !client_->childAt(at)) captionHint_.EndHint();
}

void TrinkoraMain::OrientBut_Click(int index) {
  // The busy guard is the command table's.
  parts_->preview->SetModelTilt(index != 0);
  ShowOrientBut();
}

void TrinkoraMain::ShowOrientBut() {
  // Picture 0 (shown while tilted) sets the model upright; picture 1 tilts it.
  controls_->OrientBut->SetState(parts_->preview->ModelTilted() ? 0 : 1);
  controls_->OrientBut->setVisible(DocumentSettings().ShowAdvancedControls());
}

QString TrinkoraMain::LiveSliceTextureFile() const {
  return parts_->sliceSource.LiveSliceTextureFile();
}

// What the Model commands change on the faces is saved with the document, so each marks it as
// changed; copying the model's picture changes nothing.
void TrinkoraMain::mnuModelReset_Click() {
  for (int face = 0; face < kFaceCount; ++face)
    parts_->preview->AssignFace(face, QString(), true);
  FacesChanged();
  parts_->preview->UpdateScreen_Click();
}

void TrinkoraMain::mnuModelSetAll_Click() {
  // A deleted current slice (or none) is no slice of the document: no face may show it.
  const QString file = LiveSliceTextureFile();
  if (file.isEmpty()) {
    services_.prompts.Beep();
    return;
  }
  parts_->preview->SetAllTextures(file, parts_->slices.CurrentSlice);
  FacesChanged();
}

void TrinkoraMain::mnuTransparent_Click() {
  OrnamentSettings& settings = DocumentSettings();
  settings.ChooseTransparent(!settings.Transparent());  // marks the ornament changed
  // Without a live current slice (the current one deleted, or none) the switch changes only
  // itself: no twin is written from the editor's picture of a deleted slice and the faces
  // keep what they show.
  if (LiveSliceTextureFile().isEmpty()) return;
  // The keyed faces are made from the current slice's PNG twin, which the editor writes only
  // when it turns the picture: it is written now from the turned picture, so the faces never
  // show a missing or stale twin.
  const QString png = parts_->slices.CurrentTexturePNG;
  if (settings.Transparent() && !png.isEmpty()) {
    try {
      // At the texture file's full size, also for a picture the editor holds reduced.
      parts_->editor->WriteTextureTwin(png);
    } catch (const imaging::ImagingError&) {
      QFile::remove(png);  // no old twin in its place: the faces take the JPEG
      services_.prompts.Beep();
    }
  }
  mnuModelSetAll_Click();
}

void TrinkoraMain::mnuModel2Clip_Click() {
  // On white, whatever the model's background, and cut to the model.
  const QImage picture =
      parts_->preview->ModelPicture(static_cast<std::uint32_t>(SwapRedBlue(0xFFFFFF)));
  if (picture.isNull()) {
    services_.prompts.Beep();
    return;
  }
  parts_->clipboard.SetImage(picture);
}

}  // namespace trinkora
