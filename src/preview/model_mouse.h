#pragma once
// The mouse on the 3D view: a left drag spins the ornament, any other drag tumbles it, a
// press shorter than a quarter second stops the spin, and a double click picks the face
// under the pointer and, with face assignment on, gives it the current slice (with Ctrl,
// takes its picture away).
//
// Drags are measured from one event to the next, so the pointer never has to be put back:
// it stays hidden during the drag and moves freely (there is no pointer warping, which some
// desktops refuse anyway).

#include "platform/desktop/clock.h"
#include "preview/face_picking.h"
#include "preview/preview_host.h"
#include "services/caption_hint.h"

#include <QPointF>
#include <QString>

namespace trinkora {

class OrnamentPreview;

// What the 3D view's mouse asks of the window it sits in; the window implements it.
class ModelMouseHost {
 public:
  virtual ~ModelMouseHost() = default;
  // The warning sound of a refused press.
  virtual void Beep() = 0;
  // The pointer over the view: true hidden (during a drag), false the cross.
  virtual void HidePointer(bool hidden) = 0;
  // After a face was given or cleared: the slice is recalculated, so its coordinates reach
  // the face, and the ornament is marked changed.
  virtual void FacesChanged() = 0;
  // Every pick, hit or miss, for the face map and the label.
  virtual void Picked(const PickResult& pick) = 0;
};

class ModelMouse {
 public:
  static constexpr double kStopPress = 0.25;  // seconds

  // A drag shows its hint in the window's caption (caption) for as long as it lasts; a face
  // assigned takes the picture file of slices' current slice.
  ModelMouse(OrnamentPreview& preview, ModelMouseHost& window, CaptionHint& caption,
             const desktop::Clock& clock, const SliceSource& slices)
      : preview_(preview), window_(window), caption_(caption), clock_(clock), slices_(slices) {}

  // The document's face assignment, told as it changes: a double click gives the face the
  // current slice only while it is on.
  void SetFaceAssignMode(bool on) { faceAssignMode_ = on; }

  // button: 1 left, 2 right, 4 middle.
  void Pic_MouseDown(int button, QPointF pos);
  void Pic_MouseMove(bool buttonDown, QPointF pos);
  void Pic_MouseUp(QPointF pos);
  // The face under the last pointer position; ctrl clears it instead of assigning.
  PickResult Pic_DblClick(bool ctrl);

 private:
  OrnamentPreview& preview_;
  ModelMouseHost& window_;
  CaptionHint& caption_;
  const desktop::Clock& clock_;
  const SliceSource& slices_;
  bool faceAssignMode_ = false;
  QPointF last_;
  QPointF dragFrom_;
  double pressTime_ = 0;
};

}  // namespace trinkora
