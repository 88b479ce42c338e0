#pragma once
// The picture path animation: the current slice's picture wanders along an outward spiral
// around its offset and back, while the editor and the 3D model follow. A Qt timer drives it;
// each tick is one placement step.
//
// Choices:
// - A path point whose placement fails is skipped: the slice keeps the last offset that
//   worked, and the walk goes on.
// - The window stops the animation when the current slice changes, a document loads, a
//   sheet build starts, the busy state is entered or a modal dialog opens.

#include "document/slice_table.h"
#include "services/document_services.h"
#include "services/editor_services.h"

#include <QPointF>
#include <QTimer>

#include <functional>
#include <vector>

namespace trinkora {

inline constexpr int kAnimationSteps = 1500;
inline constexpr int kAnimationIntervalMs = 5;

// The spiral from (x, y): point 0 is the start, each next point half a pixel from the one
// before, turned 100 degrees from the direction towards the start.
std::vector<QPointF> DrawSpiralOld(float x, float y, int steps = kAnimationSteps);

class PictureAnimation {
 public:
  struct Calls {
    // Shows the stop icon and hides the tool panel (true), or the reverse.
    std::function<void(bool running)> ShowRunning;
  };
  // Each step moves the slice's placement, which the save keeps: it marks the document changed.
  PictureAnimation(SliceTable& slices, EditorServices& editor, DocumentServices& document,
                   Calls calls);

  // The animate icon; refused while busy by its command's guard.
  void AnimateIcon_Click(int index);
  void DimpAnimation_Timer();
  // Stops a running animation and shows the start icon and the tool panel again.
  void Stop();
  bool Running() const { return DimpAnimation.isActive(); }

  std::vector<QPointF> AnimationPath;  // index 0 to AnimationPathCount
  int AnimationFrame = 0;
  bool AnimationReverse = false;
  QTimer DimpAnimation;
  int SkippedPoints = 0;

 private:
  SliceTable& slices_;
  EditorServices& editor_;
  DocumentServices& document_;
  Calls calls_;
};

}  // namespace trinkora
