#pragma once
// A one-shot timer fired by hand.

#include "mainwindow/layout/one_shot_timer.h"

namespace trinkora::testing {

class FakeTimer final : public OneShotTimer {
 public:
  void Start(int milliseconds) override {
    active = true;
    interval = milliseconds;
    ++starts;
  }
  void Stop() override { active = false; }
  bool IsActive() const override { return active; }
  // The timer's tick: only a running timer fires; a one-shot timer stops as it fires.
  bool Tick() {
    if (!active) return false;
    active = false;
    Fire();
    return true;
  }
  bool active = false;
  int interval = 0;
  int starts = 0;
};

}  // namespace trinkora::testing
