#pragma once
// Work spread over the processor's cores for the few places that wait on many independent
// pieces (the members of an archive, the pictures of a document, face textures). The one
// worker loop of the program: the archive layer uses it with a reader of its own per thread,
// everything above through ParallelFor (common/parallel.h names it for them). Work that runs
// beside the caller instead takes a BackgroundTask (background_task.h), or a BackgroundResult
// when it hands a result back (background_result.h).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

namespace trinkora {

// At most this many threads for one piece of work: beyond it a desktop gains nothing.
inline constexpr unsigned kMaxWorkThreads = 8;

inline unsigned WorkThreads(std::size_t jobs) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<std::size_t>({cores, kMaxWorkThreads, std::max<std::size_t>(jobs, 1)}));
}

// The indexes below a count, handed out one at a time to whichever worker asks next.
class WorkQueue {
 public:
  explicit WorkQueue(std::size_t count) : count_(count) {}
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // The next index into index; false when every index is handed out or the work was stopped.
  bool Next(std::size_t& index) {
    index = next_++;
    return index < count_ && !stopped_;
  }
  // No more indexes are handed out; those already taken still finish.
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }

 private:
  const std::size_t count_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stopped_{false};
};

// Runs worker(queue, number) on the calling thread (number 0) and on up to threads - 1 helper
// threads (1, 2 ...), never more workers than there are indexes; each worker takes indexes from
// the queue until it is empty. Returns when every worker is done. A worker that cannot work
// (say, its own resources cannot be had) may return at once: the others do its share.
template <typename Worker>
void RunWorkers(std::size_t count, unsigned threads, Worker&& worker) {
  WorkQueue queue(count);
  const unsigned helpers = static_cast<unsigned>(
      std::min<std::size_t>(std::max(1u, threads), std::max<std::size_t>(count, 1)) - 1);
  std::vector<std::jthread> running;  // joined when they go out of scope
  for (unsigned t = 1; t <= helpers; ++t) running.emplace_back([&queue, &worker, t] { worker(queue, t); });
  worker(queue, 0u);
}

// Runs job(i) for every i below count, on the calling thread and up to
// WorkThreads(count) - 1 helpers, but no more than maxThreads workers in all, each taking the
// next index as it becomes free; returns when every job is done. job must be safe to run on
// several threads at once for different indexes and must not throw.
template <typename Job>
void ParallelForUpTo(std::size_t count, unsigned maxThreads, Job&& job) {
  RunWorkers(count, std::min(WorkThreads(count), std::max(1u, maxThreads)),
             [&job](WorkQueue& queue, unsigned) {
               for (std::size_t i; queue.Next(i);) job(i);
             });
}

// The same on as many workers as WorkThreads(count) allows.
template <typename Job>
void ParallelFor(std::size_t count, Job&& job) {
  ParallelForUpTo(count, kMaxWorkThreads, std::forward<Job>(job));
}

}  // namespace trinkora
