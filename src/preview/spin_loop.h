#pragma once
// The spin loop and the model's motion: a timer-driven pass every few milliseconds that draws
// a frame whenever more than 0.033 s passed, until RenderLoopRunning is cleared; the spin and
// drag steps each frame applies to the pieces; and the animation cells a recording spin writes.
//
// The loop is driven by timers on the user-interface thread: no busy loop and no nested event
// loop. Elapsed time comes from the monotonic desktop Clock, so it never wraps.

#include "platform/desktop/clock.h"
#include "preview/preview_host.h"
#include "preview/scene.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

namespace trinkora {

class SpinLoop {
 public:
  // drawFrame steps and draws one frame of the loop.
  SpinLoop(PreviewHost& host, const desktop::Clock& clock, PreviewScene& scene,
           std::function<void()> drawFrame);
  SpinLoop(const SpinLoop&) = delete;
  SpinLoop& operator=(const SpinLoop&) = delete;

  void SpinIcon_Click(std::int16_t index);
  void StartShowPolyRunning_Timer();
  // One pass of the loop: a frame when more than 0.033 s passed; ends the loop when
  // RenderLoopRunning was cleared. Driven by a timer; tests call it directly.
  void ShowPolyPass();
  bool LoopActive() const { return loopActive_; }
  // A close request for the main window: true when it must wait for the spin loop to end
  // (the loop then closes the window itself).
  bool DeferCloseForRenderLoop();
  // The motion of one frame: in motion mode 1 the drag or spin steps turn pieces 1 to 3 (the
  // tilt settling back to upright), and an editor redraw left to the loop is drawn. The drag
  // motion is used up.
  void Advance();
  // After a frame was presented: the number of the animation cell to write (1 to kMaxCells),
  // or 0 for none. A recording spin that has its cells stops.
  int NextCell();

  // A press on the model: a drag with button (1 left, else tumbling) begins, and the starter
  // timer is armed. A model that stands still keeps no steps from an earlier spin.
  void BeginDrag(std::int16_t button);
  // The pointer moved by (dx, dy) during the drag, y growing upwards.
  void Drag(float dx, float dy);
  // The button was released: false when no drag was under way.
  bool EndDrag();
  // A short click: the spin stops, and a loop the press armed does not start.
  void StopAtOnce();

  std::int16_t MotionMode = 0;
  float DragSpeed = 0;
  float SpinStepX = 0, SpinStepY = 0, SpinStepZ = 0;
  bool TiltSettling = false;
  std::int16_t DragButton = 0;
  float DragDeltaX = 0, DragDeltaY = 0;
  bool EditorRedrawPending = false;
  bool GifCellMode = false;
  std::int16_t GifCellCount = 0;
  QString CellsFolder;

  bool RenderLoopRunning = false;
  bool RenderLoopStarting = false;
  bool UnloadAfterRenderLoop = false;

  QTimer StartShowPolyRunning;  // one-shot, 1 ms

  static constexpr double kFrameInterval = 0.033;  // seconds
  static constexpr int kMaxCells = 18;

 private:
  void EndLoop();
  void ScheduleNextPass();
  void TurnPieces();

  PreviewHost& host_;
  const desktop::Clock& clock_;
  PreviewScene& scene_;
  std::function<void()> drawFrame_;
  bool loopActive_ = false;
  bool recordingSpin_ = false;
  std::optional<double> lastFrame_;
  QTimer loopTimer_;
};

}  // namespace trinkora
