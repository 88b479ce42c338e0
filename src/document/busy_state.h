#pragma once
// The busy state: while a document loads or saves, the File, Help and Flickr menus are off and
// the pointer is the hourglass; which presses it refuses is the window's command table's
// (its guards). It is a flag, not a count: the first "not busy" ends it.

#include <functional>

namespace trinkora {

class BusyState {
 public:
  // show(busy) makes the window look busy or not (pointer, menus); may be empty in tests.
  explicit BusyState(std::function<void(bool busy)> show = {}) : show_(std::move(show)) {}

  void IamWorkingHere(bool busy);
  bool BusyFlag() const { return busy_; }

 private:
  std::function<void(bool)> show_;
  bool busy_ = false;
};

// Enters the busy state for its lifetime and leaves it however the scope ends, an exception
// included, so a failed operation never leaves the window stuck busy.
class BusyScope {
 public:
  explicit BusyScope(BusyState& state) : state_(state) { state_.IamWorkingHere(true); }
  ~BusyScope() { state_.IamWorkingHere(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  BusyState& state_;
};

}  // namespace trinkora
