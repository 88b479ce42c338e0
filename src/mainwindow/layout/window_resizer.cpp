/*
 * Chains what follows a resize. Each resize event lays the window out at once, and the layout's
 * decision starts or stops the FinishResize timer. That timer's tick resets the device and starts
 * the settle timer, whose tick restores the light and draws a frame. Each timer is either handed
 * in or made and owned here, so both references have a timer behind them.
 */
#include "mainwindow/layout/window_resizer.h"

namespace trinkora {

namespace {
// A callback left empty counts as false or does nothing, so WindowResizerCalls may be filled only
// in part.
bool Ask(const std::function<bool()>& f) { return f && f(); }
void Call(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

WindowResizer::WindowResizer(OneShotTimer& finishResize, OneShotTimer& settle,
                             WindowResizerCalls calls)
    : WindowResizer(&finishResize, &settle, std::move(calls)) {}

WindowResizer::WindowResizer(OneShotTimer* finishResize, OneShotTimer* settle,
                             WindowResizerCalls calls)
    : ownFinishResize_(finishResize ? nullptr
                                    : std::make_unique<QtOneShotTimer>(QStringLiteral("FinishResize"))),
      ownSettle_(settle ? nullptr
                        : std::make_unique<QtOneShotTimer>(QStringLiteral("FinishResizeSettle"))),
      finishResize_(finishResize ? *finishResize : *ownFinishResize_),
      settle_(settle ? *settle : *ownSettle_),
      calls_(std::move(calls)) {
  // Both timeouts capture this, so each tick runs this object's handlers.
  finishResize_.SetTimeout([this] { FinishResize_Timer(); });
  settle_.SetTimeout([this] { Settled(); });
}

void WindowResizer::Form_Resize(bool minimized) {
  // No layout while minimised or while starting up.
  if (minimized || Ask(calls_.StartingUp)) return;
  Call(calls_.LayoutScreen);
}

void WindowResizer::Apply(ResizeTimerAction action) {
  switch (action) {
    case ResizeTimerAction::Untouched:
      break;
    case ResizeTimerAction::Stop:
      finishResize_.Stop();
      break;
    case ResizeTimerAction::Restart:
      finishResize_.Start(kFinishResizeMs);
      break;
  }
}

void WindowResizer::FinishResize_Timer() {
  // During unloading the device is not reset and no settle pause starts.
  if (Ask(calls_.Unloading)) return;
  finishResize_.Stop();
  Call(calls_.ResetDevice);
  settle_.Start(kSettleMs);
}

void WindowResizer::Settled() {
  settle_.Stop();
  // A settle tick during unloading restores nothing and draws nothing.
  if (Ask(calls_.Unloading)) return;
  Call(calls_.RestoreLightAndRender);
}

}  // namespace trinkora
