#pragma once
// What follows a change of the window's size: the layout at once, and 300 ms after the last
// layout the 3D device is reset to the 3D view's new size, then, after a quarter second for
// the window to settle, light 1 is restored and one frame drawn.

#include <functional>
#include <memory>

#include "mainwindow/layout/layout_screen.h"
#include "mainwindow/layout/one_shot_timer.h"

namespace trinkora {

struct WindowResizerCalls {
  std::function<void()> LayoutScreen = {};           // LayoutScreen with Redraw True
  std::function<void()> ResetDevice = {};            // D3DResizeWindowed(Pic), RestoreDeviceObjects
  std::function<void()> RestoreLightAndRender = {};  // UpdateLight(1), UpdateScreen_Click
  std::function<bool()> StartingUp = {};
  std::function<bool()> Unloading = {};
};

class WindowResizer {
 public:
  static constexpr int kSettleMs = 250;

  // finishResize is FinishResize; settle replaces the original's quarter-second pause (which
  // pumped messages inside the timer handler) so no nested event loop runs.
  WindowResizer(OneShotTimer& finishResize, OneShotTimer& settle, WindowResizerCalls calls);
  // The same with a Qt timer of its own ("FinishResize", "FinishResizeSettle") for each one
  // left null.
  WindowResizer(OneShotTimer* finishResize, OneShotTimer* settle, WindowResizerCalls calls);

  // The window's resize event.
  void Form_Resize(bool minimized);
  // What a layout decided for FinishResize.
  void Apply(ResizeTimerAction action);
  // FinishResize's tick.
  void FinishResize_Timer();
  bool ResetPending() const { return finishResize_.IsActive(); }

 private:
  void Settled();

  std::unique_ptr<OneShotTimer> ownFinishResize_, ownSettle_;  // the timers not handed in
  OneShotTimer& finishResize_;
  OneShotTimer& settle_;
  WindowResizerCalls calls_;
};

}  // namespace trinkora
