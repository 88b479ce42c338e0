#include "sheets/build_schedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace trinkora::sheets {
namespace {

using Kind = BuildSchedule::Kind;
constexpr std::size_t kNone = BuildSchedule::kNoCell;

// A quadrant starts as soon as its two cells are made, while later cells are still to come;
// cells start in order, and a quadrant waiting for a cell does not start before it.
TEST(BuildSchedule, AQuadrantStartsOnceItsCellsAreMadeBeforeTheLastCells) {
  BuildSchedule schedule({10, 10, 10, 10}, {{0, 1}, {2, kNone}, {kNone, kNone}}, 5, 25);
  const auto a = schedule.Next(1);
  const auto b = schedule.Next(2);
  EXPECT_EQ(a.kind, Kind::kCell);
  EXPECT_EQ(a.index, 0u);
  EXPECT_EQ(b.index, 1u);
  // Cell 2 does not fit beside the two (30 > 25); the quadrant without cells does (25).
  const auto c = schedule.Next(3);
  EXPECT_EQ(c.kind, Kind::kQuadrant);
  EXPECT_EQ(c.index, 2u);
  EXPECT_FALSE(schedule.Finish(a, false));
  EXPECT_FALSE(schedule.Finish(c, false));
  // Room again: the next cell first.
  const auto d = schedule.Next(1);
  EXPECT_EQ(d.kind, Kind::kCell);
  EXPECT_EQ(d.index, 2u);
  EXPECT_FALSE(schedule.Finish(b, false));
  // Cells 0 and 1 are made: quadrant 0 may start before cell 3, which no longer fits
  // beside cell 2 and quadrant 0.
  const auto e = schedule.Next(2);
  EXPECT_EQ(e.kind, Kind::kCell);
  EXPECT_EQ(e.index, 3u);
  const auto f = schedule.Next(3);
  EXPECT_EQ(f.kind, Kind::kQuadrant);
  EXPECT_EQ(f.index, 0u);
  EXPECT_FALSE(schedule.Finish(d, false));
  EXPECT_TRUE(schedule.Finish(e, false));  // the last cell
  const auto g = schedule.Next(1);
  EXPECT_EQ(g.kind, Kind::kQuadrant);
  EXPECT_EQ(g.index, 1u);
  EXPECT_EQ(schedule.Next(2).kind, Kind::kEnd);
}

// A job larger than the budget runs alone; a waiting worker starts as soon as room is made.
TEST(BuildSchedule, ALargeJobRunsAloneAndWaitersStartWhenRoomIsMade) {
  BuildSchedule schedule({100, 10}, {{0, 1}}, 5, 20);
  const auto big = schedule.Next(1);
  EXPECT_EQ(big.kind, Kind::kCell);
  auto waiting = std::async(std::launch::async, [&] { return schedule.Next(2); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  schedule.Finish(big, false);
  const auto next = waiting.get();
  EXPECT_EQ(next.kind, Kind::kCell);
  EXPECT_EQ(next.index, 1u);
}

// A failure stops the starting of anything else, waiting workers included.
TEST(BuildSchedule, AFailureEndsTheSchedule) {
  BuildSchedule schedule({10, 10, 10}, {{0, kNone}, {2, kNone}}, 5, 10);
  const auto first = schedule.Next(1);
  auto waiting = std::async(std::launch::async, [&] { return schedule.Next(2); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  schedule.Finish(first, true);
  EXPECT_EQ(waiting.get().kind, Kind::kEnd);
  EXPECT_EQ(schedule.Next(0).kind, Kind::kEnd);
}

// Worker 0 (the builder's own thread, which alone may draw the title block) is woken from its
// wait when a piece is done, and only it.
TEST(BuildSchedule, WakeReachesTheFirstWorkerOnly) {
  BuildSchedule schedule({10, 10}, {{1, kNone}}, 5, 10);
  const auto first = schedule.Next(1);
  auto builder = std::async(std::launch::async, [&] { return schedule.Next(0); });
  EXPECT_EQ(builder.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  schedule.Wake();
  EXPECT_EQ(builder.get().kind, Kind::kWake);
  auto other = std::async(std::launch::async, [&] { return schedule.Next(2); });
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  schedule.Finish(first, false);
  EXPECT_EQ(other.get().kind, Kind::kCell);
}

// With everything started, the other workers end at once; worker 0 stays while tasks are
// under way, takes the wake a finishing piece gives, and ends when the last task is done.
TEST(BuildSchedule, TheFirstWorkerStaysUntilTheLastTaskIsDone) {
  BuildSchedule schedule({10}, {{0, kNone}}, 5, 100);
  const auto cell = schedule.Next(1);
  schedule.Finish(cell, false);
  const auto quadrant = schedule.Next(1);
  ASSERT_EQ(quadrant.kind, Kind::kQuadrant);
  EXPECT_EQ(schedule.Next(2).kind, Kind::kEnd);
  auto builder = std::async(std::launch::async, [&] { return schedule.Next(0); });
  EXPECT_EQ(builder.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  schedule.Wake();  // the quadrant's piece is done
  EXPECT_EQ(builder.get().kind, Kind::kWake);
  auto last = std::async(std::launch::async, [&] { return schedule.Next(0); });
  EXPECT_EQ(last.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  schedule.Finish(quadrant, false);
  EXPECT_EQ(last.get().kind, Kind::kEnd);
}

// A finished piece is held against the budget while cells are still to be made: fewer tasks
// start beside it, but a task that no longer fits beside what is held still starts once
// nothing else runs; once the cells are made, the quadrants have the whole budget again.
TEST(BuildSchedule, HeldPixelsCountBesideTheCellsButNeverStopTheWork) {
  BuildSchedule schedule({20, 20, 50}, {{kNone, kNone}, {kNone, kNone}}, 20, 40);
  schedule.Hold(15);
  const auto a = schedule.Next(1);
  EXPECT_EQ(a.kind, Kind::kCell);
  auto waiting = std::async(std::launch::async, [&] { return schedule.Next(2); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  schedule.Finish(a, false);
  const auto b = waiting.get();
  EXPECT_EQ(b.index, 1u);
  schedule.Finish(b, false);
  const auto c = schedule.Next(1);  // 50 beside the 15 held: alone
  EXPECT_EQ(c.kind, Kind::kCell);
  EXPECT_EQ(c.index, 2u);
  EXPECT_TRUE(schedule.Finish(c, false));
  // The cells are made: the two quadrants fit together again, the 15 held no longer counted.
  const auto first = schedule.Next(1);
  EXPECT_EQ(first.kind, Kind::kQuadrant);
  auto second = std::async(std::launch::async, [&] { return schedule.Next(2); });
  EXPECT_EQ(second.wait_for(std::chrono::seconds(2)), std::future_status::ready);
  schedule.Finish(first, false);
  EXPECT_EQ(second.get().kind, Kind::kQuadrant);
}

// Quadrants too large to be drawn beside the cells' decodes wait for every cell.
TEST(BuildSchedule, LargeQuadrantsWaitForTheLastCell) {
  BuildSchedule schedule({10, 10}, {{0, kNone}}, 5, 100, true);
  const auto a = schedule.Next(1);
  const auto b = schedule.Next(2);
  schedule.Finish(a, false);
  auto waiting = std::async(std::launch::async, [&] { return schedule.Next(3); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  schedule.Finish(b, false);
  EXPECT_EQ(waiting.get().kind, Kind::kQuadrant);
}

}  // namespace
}  // namespace trinkora::sheets
