// The spin loop: a timer-driven pass every few milliseconds that draws a frame whenever more
// than 0.033 s passed, until RenderLoopRunning is cleared; the motion each frame applies.

#include "common/angles.h"
#include "common/file_utils.h"
#include "preview/spin_loop.h"

#include <QFileInfo>

#include <cmath>
#include <vector>

namespace trinkora {

namespace {

// The angle brought into [0, 360) degrees; DegToRad takes 360 to 0.
float NormalisedTilt(float radians) {
  float a = RadToDeg(radians);
  if (!std::isfinite(a)) return 0.0f;
  a = std::fmod(a, 360.0f);
  while (a < 0) a += 360.0f;
  return DegToRad(a);
}

float SignOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

SpinLoop::SpinLoop(PreviewHost& host, const desktop::Clock& clock, PreviewScene& scene,
                   std::function<void()> drawFrame)
    : host_(host),
      clock_(clock),
      scene_(scene),
      drawFrame_(std::move(drawFrame)) {
  StartShowPolyRunning.setSingleShot(true);
  StartShowPolyRunning.setInterval(1);
  QObject::connect(&StartShowPolyRunning, &QTimer::timeout,
                   [this] { StartShowPolyRunning_Timer(); });
  loopTimer_.setSingleShot(true);
  loopTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&loopTimer_, &QTimer::timeout, [this] { ShowPolyPass(); });
}

void SpinLoop::SpinIcon_Click(std::int16_t index) {
  bool recording = false;
  if (index == 0) {
    host_.ShowSpinIcon(1);
    if (GifCellMode) {
      GifCellCount = 0;
      recording = true;
      // Only the files directly in the folder go; sub-folders stay, and a folder that is a
      // link is not emptied.
      if (!CellsFolder.isEmpty() && !QFileInfo(CellsFolder).isSymLink())
        ClearOrCreateFolder(CellsFolder);
    }
  } else {
    // The model keeps its background: the 3D view's own colour is its one owner, and a black
    // set here alone would show on every redraw until a save or a layout took that colour
    // back.
    host_.ShowSpinIcon(0);
  }
  if (RenderLoopRunning) {
    RenderLoopRunning = false;
    return;
  }
  recordingSpin_ = recording;
  TiltSettling = true;
  SpinStepY = DegToRad(GifCellMode ? 5.0f : 2.5f);
  if (scene_.Pieces.size() > 1) {
    PieceRecord& p = scene_.Pieces[1];
    if (p.Rotation.x != 0) {
      p.Rotation.x = NormalisedTilt(p.Rotation.x);
      SpinStepX = -SignOf(p.Rotation.x) * DegToRad(2.5f);
    } else {
      SpinStepX = 0;
    }
    if (p.Rotation.z != 0) {
      p.Rotation.z = NormalisedTilt(p.Rotation.z);
      SpinStepZ = -SignOf(p.Rotation.z) * DegToRad(2.5f);
    } else {
      SpinStepZ = 0;
    }
  }
  MotionMode = 1;
  StartShowPolyRunning.start();
  host_.ShowSpinIcon(1);
}

void SpinLoop::StartShowPolyRunning_Timer() {
  StartShowPolyRunning.stop();
  if (RenderLoopRunning) return;  // a loop is already running
  if (loopActive_) {
    // Stopped but not yet ended: the loop simply goes on.
    RenderLoopRunning = true;
    host_.ShowSpinIcon(1);
    return;
  }
  RenderLoopRunning = true;
  RenderLoopStarting = true;
  // The loop itself.
  RenderLoopStarting = false;
  loopActive_ = true;
  lastFrame_.reset();
  host_.ShowSpinIcon(1);
  ShowPolyPass();
}

void SpinLoop::ShowPolyPass() {
  if (!loopActive_) return;
  if (RenderLoopRunning) {
    const double now = clock_.Seconds();
    // Compared as 32-bit floats, strictly greater; the first pass draws at once.
    if (!lastFrame_ || static_cast<float>(now - *lastFrame_) > static_cast<float>(kFrameInterval)) {
      lastFrame_ = now;
      drawFrame_();
    }
  }
  if (!RenderLoopRunning) {
    EndLoop();
    return;
  }
  ScheduleNextPass();
}

void SpinLoop::ScheduleNextPass() {
  // Sleep until the next frame is due instead of polling.
  const double sinceLast = lastFrame_ ? clock_.Seconds() - *lastFrame_ : 0.0;
  const double wait = kFrameInterval - sinceLast;
  const int ms = wait > 0 ? static_cast<int>(std::ceil(wait * 1000.0)) + 1 : 1;
  loopTimer_.start(std::min(ms, 40));
}

void SpinLoop::EndLoop() {
  loopActive_ = false;
  loopTimer_.stop();
  recordingSpin_ = false;
  host_.ShowSpinIcon(0);
  // A close asked for while the model spun is carried out now, the normal way.
  if (UnloadAfterRenderLoop) {
    host_.UnloadMainWindow();
    return;
  }
  // An editor change made while the loop was stopping waited for a frame the loop no longer
  // draws (a face given by a double click, a placement): it is drawn now.
  if (EditorRedrawPending) {
    EditorRedrawPending = false;
    host_.RedrawEditor();
  }
}

void SpinLoop::Advance() {
  DragSpeed = DragSpeed - DragDeltaX / static_cast<float>(10 * scene_.DragScale);
  if (MotionMode == 1) {
    TurnPieces();
    if (EditorRedrawPending) {
      EditorRedrawPending = false;
      host_.RedrawEditor();
    }
  }
  // The drag motion is used up by this frame.
  DragDeltaX = 0;
  DragDeltaY = 0;
}

void SpinLoop::TurnPieces() {
  std::vector<PieceRecord>& pieces = scene_.Pieces;
  if (DragButton == 1) {
    SpinStepY = DragSpeed;
  } else if (DragButton == 2) {
    SpinStepX = DragSpeed;
    SpinStepZ = DragSpeed;
  } else if (TiltSettling && pieces.size() > 3) {
    const float d = DegToRad(2.5f);
    if (std::fabs(pieces[1].Rotation.x) <= d) SpinStepX = 0;
    if (std::fabs(pieces[1].Rotation.z) <= d) SpinStepZ = 0;
    if (SpinStepX == 0 && SpinStepZ == 0) {
      TiltSettling = false;
      for (std::size_t i = 1; i <= 3; ++i) {
        pieces[i].Rotation.x = 0;
        pieces[i].Rotation.z = 0;
      }
    }
  }
  for (std::int16_t i = 1; i <= 3 && static_cast<std::size_t>(i) < pieces.size(); ++i) {
    PieceRecord& p = pieces[static_cast<std::size_t>(i)];
    p.Rotation.x += SpinStepX;
    p.Rotation.y += SpinStepY;
    p.Rotation.z += SpinStepZ;
    scene_.MakeTransformMatrix(i);
  }
}

int SpinLoop::NextCell() {
  // Cells are recorded only by a spin that the spin button started with recording on; other
  // redraws leave the cells folder alone.
  if (!GifCellMode || !recordingSpin_) return 0;
  ++GifCellCount;
  if (GifCellCount > kMaxCells) {
    recordingSpin_ = false;
    // The loop's own stop, as a press of the spin icon: the window runs it as that icon's
    // command, whose guard refuses it while the program is busy (the spin goes on).
    host_.PressSpinIcon(1);
    return 0;
  }
  return GifCellCount;
}

void SpinLoop::BeginDrag(std::int16_t button) {
  DragButton = button;
  DragDeltaX = 0;
  DragDeltaY = 0;
  DragSpeed = 0;
  if (!RenderLoopRunning && !loopActive_) {
    // The model stands still: it keeps no turn from an earlier spin, so a press that does not
    // move the mouse never turns it; the drag alone sets the steps.
    SpinStepX = SpinStepY = SpinStepZ = 0;
    TiltSettling = false;
  }
  MotionMode = 1;
  StartShowPolyRunning.start();
}

void SpinLoop::Drag(float dx, float dy) {
  if (DragButton == 0) return;
  DragDeltaX += dx;
  DragDeltaY += dy;
}

bool SpinLoop::EndDrag() {
  if (DragButton == 0) return false;
  DragButton = 0;
  return true;
}

void SpinLoop::StopAtOnce() {
  StartShowPolyRunning.stop();
  RenderLoopRunning = false;
}

bool SpinLoop::DeferCloseForRenderLoop() {
  if (!RenderLoopRunning && !loopActive_) return false;
  UnloadAfterRenderLoop = true;
  RenderLoopRunning = false;
  return true;
}

}  // namespace trinkora
