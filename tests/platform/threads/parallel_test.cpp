/*
 * Exercises the thread helpers: ParallelFor must call its function once per index, and RunWorkers
 * hands indexes from a shared WorkQueue to numbered workers, with the calling thread as worker 0.
 */
#include "platform/threads/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace trinkora {
namespace {

TEST(ParallelFor, RunsEveryIndexOnce) {
  // The sizes cover no work, one index, a few and many; the counters are atomic because several
  // threads may increment them at once.
  for (std::size_t count : {0u, 1u, 3u, 257u}) {
    std::vector<std::atomic<int>> runs(count);
    ParallelFor(count, [&](std::size_t i) { ++runs[i]; });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << count << " " << i;
  }
}

TEST(RunWorkers, NeverMoreWorkersThanIndexes) {
  // Each tuple gives indexes, threads asked for and distinct worker numbers expected: 2 indexes on
  // 8 threads get 2 workers, while no indexes or zero threads leave the caller working alone.
  for (auto [count, threads, expected] : {std::tuple{std::size_t{2}, 8u, 2u}, {0, 4, 1}, {9, 3, 3}, {9, 0, 1}}) {
    std::mutex lock;
    std::set<unsigned> numbers;
    RunWorkers(count, threads, [&](WorkQueue& queue, unsigned number) {
      {
        const std::lock_guard guard(lock);
        numbers.insert(number);
      }
      for (std::size_t i; queue.Next(i);) {
      }
    });
    EXPECT_EQ(numbers.size(), expected) << count << " on " << threads;
    EXPECT_EQ(*numbers.begin(), 0u);  // the calling thread always works
  }
}

TEST(RunWorkers, AWorkerThatCannotWorkLeavesItsShareToTheOthers) {
  std::vector<std::atomic<int>> runs(64);
  RunWorkers(runs.size(), 4, [&](WorkQueue& queue, unsigned number) {
    // Worker 1 takes no index, yet the others drain the queue, so all 64 still run once.
    if (number == 1) return;
    for (std::size_t i; queue.Next(i);) ++runs[i];
  });
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
}

TEST(RunWorkers, StoppingHandsOutNoMoreIndexes) {
  std::atomic<int> ran{0};
  RunWorkers(1000, 1, [&](WorkQueue& queue, unsigned) {
    for (std::size_t i; queue.Next(i);) {
      ++ran;
      if (i == 9) queue.Stop();
    }
    EXPECT_TRUE(queue.Stopped());
  });
  // With one worker, indexes 0 to 9 run and Stop after 9 makes Next return false, so exactly 10
  // runs.
  EXPECT_EQ(ran.load(), 10);
}

}  // namespace
}  // namespace trinkora
