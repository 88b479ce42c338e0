// The spin loop: a timer-driven pass every few milliseconds that draws a frame whenever more
// than 0.033 s passed, until RenderLoopRunning is cleared.

#include "common/angles.h"
#include "common/file_utils.h"
#include "preview/ornament_preview.h"

#include <QFileInfo>

#include <cmath>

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

void OrnamentPreview::SpinIcon_Click(std::int16_t index) {
  if (services_.host.Busy()) {
    services_.prompts.Beep();
    return;
  }
  bool recording = false;
  if (index == 0) {
    services_.host.ShowSpinIcon(1);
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
    services_.host.ShowSpinIcon(0);
  }
  if (RenderLoopRunning) {
    RenderLoopRunning = false;
    return;
  }
  recordingSpin_ = recording;
  TiltSettling = true;
  SpinStepY = DegToRad(GifCellMode ? 5.0f : 2.5f);
  if (Pieces.size() > 1) {
    PieceRecord& p = Pieces[1];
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
  services_.host.ShowSpinIcon(1);
}

void OrnamentPreview::StartShowPolyRunning_Timer() {
  StartShowPolyRunning.stop();
  if (RenderLoopRunning) return;  // a loop is already running
  if (loopActive_) {
    // Stopped but not yet ended: the loop simply goes on.
    RenderLoopRunning = true;
    services_.host.ShowSpinIcon(1);
    return;
  }
  RenderLoopRunning = true;
  RenderLoopStarting = true;
  // The loop itself.
  RenderLoopStarting = false;
  loopActive_ = true;
  lastFrame_.reset();
  services_.host.ShowSpinIcon(1);
  ShowPolyPass();
}

void OrnamentPreview::ShowPolyPass() {
  if (!loopActive_) return;
  if (RenderLoopRunning) {
    const double now = services_.clock.Seconds();
    // Compared as 32-bit floats, strictly greater; the first pass draws at once.
    if (!lastFrame_ || static_cast<float>(now - *lastFrame_) > static_cast<float>(kFrameInterval)) {
      lastFrame_ = now;
      AdvanceFrame();
      Render_Click();
    }
  }
  if (!RenderLoopRunning) {
    EndLoop();
    return;
  }
  ScheduleNextPass();
}

void OrnamentPreview::ScheduleNextPass() {
  // Sleep until the next frame is due instead of polling.
  const double sinceLast = lastFrame_ ? services_.clock.Seconds() - *lastFrame_ : 0.0;
  const double wait = kFrameInterval - sinceLast;
  const int ms = wait > 0 ? static_cast<int>(std::ceil(wait * 1000.0)) + 1 : 1;
  loopTimer_.start(std::min(ms, 40));
}

void OrnamentPreview::EndLoop() {
  loopActive_ = false;
  loopTimer_.stop();
  recordingSpin_ = false;
  services_.host.ShowSpinIcon(0);
  // A close asked for while the model spun is carried out now, the normal way.
  if (UnloadAfterRenderLoop) {
    services_.host.UnloadMainWindow();
    return;
  }
  // An editor change made while the loop was stopping waited for a frame the loop no longer
  // draws (a face given by a double click, a placement): it is drawn now.
  if (EditorRedrawPending) {
    EditorRedrawPending = false;
    services_.host.RedrawEditor();
  }
}

bool OrnamentPreview::DeferCloseForRenderLoop() {
  if (!RenderLoopRunning && !loopActive_) return false;
  UnloadAfterRenderLoop = true;
  RenderLoopRunning = false;
  return true;
}

}  // namespace trinkora
