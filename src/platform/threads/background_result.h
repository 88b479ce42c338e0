#pragma once
// One piece of work beside the caller that hands back a result (or the exception that ended
// it): a picture encoded and written while the caller makes the thumbnail, the stock picture
// decoded while the window is made, the desktop's answer asked ahead. It runs on a
// BackgroundTask, so it starts at once on a thread of its own; Take() waits for it and hands
// the result over, once. The work is waited for when the result goes, so it never outlives
// what it uses; a result or exception never taken is dropped then.

#include "platform/threads/background_task.h"

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace trinkora {

template <typename T>
class BackgroundResult {
 public:
  // No work: not Valid().
  BackgroundResult() = default;
  template <typename Work>
  explicit BackgroundResult(Work&& work)
      : outcome_(std::make_unique<Outcome>()),
        task_([outcome = outcome_.get(), work = std::forward<Work>(work)]() mutable {
          Run(*outcome, work);
        }) {}
  // The outcome is kept apart from the object, so that a move while the work runs leaves the
  // work writing where the new owner reads.
  BackgroundResult(BackgroundResult&&) noexcept = default;
  // Taking another's work waits for this one's first.
  BackgroundResult& operator=(BackgroundResult&& other) noexcept {
    if (this != &other) {
      task_.Wait();
      task_ = std::move(other.task_);
      outcome_ = std::move(other.outcome_);
    }
    return *this;
  }
  ~BackgroundResult() { task_.Wait(); }
  BackgroundResult(const BackgroundResult&) = delete;
  BackgroundResult& operator=(const BackgroundResult&) = delete;

  // Whether there is work whose result was not taken yet.
  bool Valid() const { return outcome_ != nullptr; }
  // Returns once the work is done (at once when there is none); the result stays to be taken.
  void Wait() { task_.Wait(); }
  // Waits for the work and hands over its result, or throws what the work threw; after that
  // the result is no longer Valid(). Only for a Valid() result.
  T Take() {
    task_.Wait();
    std::unique_ptr<Outcome> outcome = std::move(outcome_);
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (std::is_void_v<T>) {
      return;
    } else {
      return std::move(*outcome->value);
    }
  }

 private:
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  struct Outcome {
    std::optional<Stored> value;
    std::exception_ptr error;
  };

  template <typename Work>
  static void Run(Outcome& outcome, Work& work) {
    try {
      if constexpr (std::is_void_v<T>) {
        work();
        outcome.value.emplace();
      } else {
        outcome.value.emplace(work());
      }
    } catch (...) {
      outcome.error = std::current_exception();
    }
  }

  std::unique_ptr<Outcome> outcome_;
  BackgroundTask task_;  // after the outcome: made once there is one to write, gone before it
};

}  // namespace trinkora
