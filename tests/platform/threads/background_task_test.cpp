#include "platform/threads/background_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace trinkora {
namespace {

using namespace std::chrono_literals;

// The work runs beside the caller: it can wait for something only the caller does.
TEST(BackgroundTask, RunsBesideTheCallerAndWaitReturnsOnceItIsDone) {
  std::atomic<bool> go{false};
  int result = 0;
  BackgroundTask task([&] {
    while (!go) std::this_thread::sleep_for(1ms);
    result = 42;
  });
  go = true;
  task.Wait();
  EXPECT_EQ(result, 42);
  task.Wait();  // again: returns at once
  EXPECT_EQ(result, 42);
}

// Going, a task waits for its work; taking over another's work waits for its own first.
TEST(BackgroundTask, NeverLetsItsWorkOutliveIt) {
  std::atomic<int> done{0};
  auto slow = [&done] {
    std::this_thread::sleep_for(20ms);
    ++done;
  };
  {
    BackgroundTask task(slow);
  }
  EXPECT_EQ(done, 1);
  BackgroundTask task(slow);
  task = BackgroundTask(slow);
  EXPECT_GE(done, 2) << "the first work was waited for before the second was taken";
  task.Wait();
  EXPECT_EQ(done, 3);
  BackgroundTask none;
  none.Wait();  // no work: nothing to wait for
}

}  // namespace
}  // namespace trinkora
