#include "platform/threads/background_result.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace trinkora {
namespace {

using namespace std::chrono_literals;

// The work runs beside the caller (it waits for something only the caller does after the
// start) and its result is handed over once.
TEST(BackgroundResult, RunsBesideTheCallerAndHandsTheResultOverOnce) {
  std::atomic<bool> go{false};
  BackgroundResult<std::string> result([&go] {
    while (!go) std::this_thread::sleep_for(1ms);
    return std::string("decoded");
  });
  EXPECT_TRUE(result.Valid());
  go = true;
  result.Wait();
  EXPECT_TRUE(result.Valid()) << "waiting leaves the result to be taken";
  EXPECT_EQ(result.Take(), "decoded");
  EXPECT_FALSE(result.Valid());
  result.Wait();  // after the take: returns at once
}

// A result that can only be moved, moved to another owner while the work still runs: the
// work's result reaches the new owner.
TEST(BackgroundResult, AMoveWhileTheWorkRunsHandsTheResultToTheNewOwner) {
  std::atomic<bool> go{false};
  BackgroundResult<std::unique_ptr<int>> first([&go] {
    while (!go) std::this_thread::sleep_for(1ms);
    return std::make_unique<int>(7);
  });
  BackgroundResult<std::unique_ptr<int>> second(std::move(first));
  BackgroundResult<std::unique_ptr<int>> third;
  third = std::move(second);
  EXPECT_FALSE(first.Valid());  // NOLINT(bugprone-use-after-move): a moved-from result is empty
  EXPECT_TRUE(third.Valid());
  go = true;
  const std::unique_ptr<int> value = third.Take();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 7);
}

// What the work threw is thrown by Take, for work with a result and for work without; the
// result is taken all the same. Work without a result hands over that it is done.
TEST(BackgroundResult, TakeThrowsWhatTheWorkThrew) {
  BackgroundResult<int> failed([]() -> int { throw std::runtime_error("disk full"); });
  try {
    failed.Take();
    ADD_FAILURE() << "the work's exception was not thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "disk full");
  }
  EXPECT_FALSE(failed.Valid());

  BackgroundResult<void> failedWrite([] { throw std::runtime_error("cannot write"); });
  EXPECT_THROW(failedWrite.Take(), std::runtime_error);

  int written = 0;
  BackgroundResult<void> write([&written] { written = 3; });
  write.Take();
  EXPECT_EQ(written, 3);
  EXPECT_FALSE(write.Valid());
}

// Going, a result waits for its work, taken or not (an exception never taken is dropped);
// taking over another's work waits for its own first.
TEST(BackgroundResult, NeverLetsItsWorkOutliveIt) {
  std::atomic<int> done{0};
  auto slow = [&done] {
    std::this_thread::sleep_for(20ms);
    return ++done;
  };
  {
    BackgroundResult<int> result(slow);
  }
  EXPECT_EQ(done, 1);
  {
    BackgroundResult<void> result([&done] {
      std::this_thread::sleep_for(20ms);
      ++done;
      throw std::runtime_error("never taken");
    });
  }
  EXPECT_EQ(done, 2);
  BackgroundResult<int> result(slow);
  result = BackgroundResult<int>([] { return 100; });
  EXPECT_EQ(done, 3) << "the first work was waited for before the second was taken";
  EXPECT_EQ(result.Take(), 100);

  BackgroundResult<int> none;
  EXPECT_FALSE(none.Valid());
  none.Wait();  // no work: nothing to wait for
}

}  // namespace
}  // namespace trinkora
