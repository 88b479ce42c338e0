// The 3D view's mouse: drags that spin and tumble, and picking faces by double click.

#include "preview/model_mouse.h"

#include "preview/ornament_preview.h"

namespace trinkora {

void ModelMouse::Pic_MouseDown(int button, QPointF pos) {
  if (!preview_.Model().ModelMesh) return;  // the model is not ready yet
  caption_.ShowHint(button == 1 ? QStringLiteral("Drag left and right to spin")
                                 : QStringLiteral("Drag every way to tumble"));
  window_.HidePointer(true);
  pressTime_ = clock_.Seconds();
  last_ = dragFrom_ = pos;
  preview_.BeginDrag(static_cast<std::int16_t>(button));
}

void ModelMouse::Pic_MouseMove(bool buttonDown, QPointF pos) {
  last_ = pos;
  if (preview_.Spin().DragButton == 0 || !buttonDown) return;
  // y grows upwards in the drag values.
  preview_.Drag(static_cast<float>(pos.x() - dragFrom_.x()),
                -static_cast<float>(pos.y() - dragFrom_.y()));
  dragFrom_ = pos;
}

void ModelMouse::Pic_MouseUp(QPointF pos) {
  last_ = pos;
  caption_.EndHint();
  if (!preview_.EndDrag()) return;
  window_.HidePointer(false);
  if (clock_.Seconds() - pressTime_ < kStopPress) {
    // A short click stops the spin however soon its release follows the press: a tap sends
    // both at once, before the starter timer has run, so the timer is stopped too and no loop
    // starts after the release.
    preview_.StopSpinAtOnce();
  }
}

PickResult ModelMouse::Pic_DblClick(bool ctrl) {
  const PickResult pick =
      preview_.MousePick(static_cast<float>(last_.x()), static_cast<float>(last_.y()));
  if (pick.failed) window_.Beep();
  window_.Picked(pick);
  if (!pick.position || !faceAssignMode_) return pick;
  const FaceMapEntry* entry = FaceMapEntryOfCode(FaceMapCode(*pick.position));
  if (!entry) return pick;
  if (preview_.AssignFace(entry->face, slices_.LiveSliceTextureFile(), ctrl)) window_.FacesChanged();
  return pick;
}

}  // namespace trinkora
