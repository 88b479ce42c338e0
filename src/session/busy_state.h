#pragma once
// The busy state: while a document loads or saves or a sheet is built, the File, Help and Flickr
// menus are off and the pointer is the hourglass; which presses it refuses is the window's
// command table's (its guards). It is a flag, not a count: the first "not busy" ends it.
//
// Work that only waits on a result made on another thread (a large picture decoded at a new
// slice's size) is done aside (WaitAside): the window's own events go on meanwhile (it
// repaints, timers run, a close is held until the work is over), while the user's input waits
// in the window system's queue and is judged by its time stamp when it arrives, as in every
// busy spell.

#include <functional>
#include <optional>
#include <utility>

namespace trinkora {

// What the program is busy with. While a sheet is built the layout, the thumbnail strip and the
// 3D view leave the widgets alone and the editor makes print cells.
enum class BusyWith { Nothing, Document, Sheet };

class BusyState {
 public:
  // show(busy) makes the window look busy or not (pointer, menus); may be empty in tests.
  explicit BusyState(std::function<void(bool busy)> show = {}) : show_(std::move(show)) {}

  void IamWorkingHere(bool busy, BusyWith with = BusyWith::Document);
  bool BusyFlag() const { return busy_; }
  bool BuildingSheet() const { return with_ == BusyWith::Sheet; }

 private:
  std::function<void(bool)> show_;
  bool busy_ = false;
  BusyWith with_ = BusyWith::Nothing;
};

// Enters the busy state for its lifetime and leaves it however the scope ends, an exception
// included, so a failed operation never leaves the window stuck busy.
class BusyScope {
 public:
  explicit BusyScope(BusyState& state, BusyWith with = BusyWith::Document) : state_(state) {
    state_.IamWorkingHere(true, with);
  }
  ~BusyScope() { state_.IamWorkingHere(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  BusyState& state_;
};

// Runs work on a worker thread, in the busy state (entered for the while unless it already
// holds), and meanwhile handles this thread's events but the user's input; returns once the
// work is done, or throws what it threw. Without an application object the work runs here.
void WaitAside(BusyState& busy, const std::function<void()>& work);

// WaitAside for work that makes something: what it made.
template <typename Work>
auto WorkAside(BusyState& busy, Work&& work) {
  std::optional<decltype(work())> made;
  WaitAside(busy, [&] { made.emplace(work()); });
  return std::move(*made);
}

}  // namespace trinkora
