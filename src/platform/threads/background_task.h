#pragma once
// One piece of work on a thread of its own, for work that runs beside the caller rather than
// being shared out (a file copy while the document is read, a send while the dialog's events
// are served, the font configuration read while the window is made). The work starts at
// once; Wait() returns when it is done, and what the work wrote may be read after it. The
// task is waited for when it goes, so the work never outlives what it uses. Work that hands
// back a result, or an exception, takes a BackgroundResult (background_result.h) on top.

#include <thread>
#include <utility>

namespace trinkora {

class BackgroundTask {
 public:
  // No work: Wait() returns at once.
  BackgroundTask() = default;
  template <typename Work>
  explicit BackgroundTask(Work&& work) : thread_(std::forward<Work>(work)) {}
  ~BackgroundTask() { Wait(); }
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;
  // Taking another task's work waits for this one's first.
  BackgroundTask(BackgroundTask&&) noexcept = default;
  BackgroundTask& operator=(BackgroundTask&& other) noexcept {
    if (this != &other) {
      Wait();
      thread_ = std::move(other.thread_);
    }
    return *this;
  }

  // Returns once the work is done; again and again after that.
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace trinkora
