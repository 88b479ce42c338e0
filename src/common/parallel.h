#pragma once
// Work spread over the processor's cores for the few places that wait on many independent
// pieces (pictures of a document, face textures).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace trinkora {

// At most this many threads for one piece of work: beyond it a desktop gains nothing.
inline constexpr unsigned kMaxWorkThreads = 8;

inline unsigned WorkThreads(std::size_t jobs) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<std::size_t>({cores, kMaxWorkThreads, std::max<std::size_t>(jobs, 1)}));
}

// Runs job(i) for every i below count, on the calling thread and up to WorkThreads(count) - 1
// helpers, each taking the next index as it becomes free; returns when every job is done.
// job must be safe to run on several threads at once for different indexes and must not throw.
template <typename Job>
void ParallelFor(std::size_t count, Job&& job) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::jthread> helpers;  // joined when they go out of scope
  for (unsigned t = 1; t < WorkThreads(count); ++t) helpers.emplace_back(work);
  work();
}

}  // namespace trinkora
