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

#include <QPointF>
#include <QString>

#include <functional>

namespace trinkora {

class OrnamentPreview;
class PreviewHost;

struct ModelMouseHost {
  // The pointer over the view: true hidden (during a drag), false the cross.
  std::function<void(bool hidden)> HidePointer;
  std::function<bool()> FaceAssignMode;
  // The picture file of the current slice's faces.
  std::function<QString()> CurrentTextureFile;
  // After a face was given or cleared: the slice is recalculated, so its coordinates reach
  // the face.
  std::function<void()> RecalcSlice;
  // Every pick, hit or miss, for the face map and the label.
  std::function<void(const PickResult&)> Picked;
};

class ModelMouse {
 public:
  static constexpr double kStopPress = 0.25;  // seconds

  // window: the busy state, the beep and the captions, as the preview reaches them.
  ModelMouse(OrnamentPreview& preview, PreviewHost& window, const desktop::Clock& clock,
             ModelMouseHost host)
      : preview_(preview), window_(window), clock_(clock), host_(std::move(host)) {}

  // button: 1 left, 2 right, 4 middle.
  void Pic_MouseDown(int button, QPointF pos);
  void Pic_MouseMove(bool buttonDown, QPointF pos);
  void Pic_MouseUp(QPointF pos);
  // The face under the last pointer position; ctrl clears it instead of assigning.
  PickResult Pic_DblClick(bool ctrl);

 private:
  OrnamentPreview& preview_;
  PreviewHost& window_;
  const desktop::Clock& clock_;
  ModelMouseHost host_;
  QPointF last_;
  QPointF dragFrom_;
  double pressTime_ = 0;
};

}  // namespace trinkora
