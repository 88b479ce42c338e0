/*
 * Hands out cell and quadrant tasks to worker threads under one mutex and condition variable. The
 * calls fit a loop of Next, run the task, then Finish. Finish and Wake notify every waiter, so
 * blocked Next calls check again. Cells start strictly in index order while the pixel budget
 * allows; quadrants start once their cells are made. A failed task sets stopped_, after which
 * nothing new starts, and worker 0 is kept from kEnd until every running task has finished.
 */
#include "sheets/build_schedule.h"

#include <algorithm>
#include <utility>

namespace trinkora::sheets {

// A negative quadrantPixels counts as 0; negative cell sizes are clamped in the same way where
// Next and Finish use them.
BuildSchedule::BuildSchedule(std::vector<qint64> cellPixels,
                             std::vector<std::array<std::size_t, 2>> quadrantCells,
                             qint64 quadrantPixels, qint64 budget, bool afterCells)
    : cellPixels_(std::move(cellPixels)),
      quadrantCells_(std::move(quadrantCells)),
      quadrantPixels_(std::max<qint64>(quadrantPixels, 0)),
      budget_(budget),
      afterCells_(afterCells),
      cellMade_(cellPixels_.size(), false),
      quadrantStarted_(quadrantCells_.size(), false),
      cellsLeft_(cellPixels_.size()),
      quadrantsLeft_(quadrantCells_.size()) {}

// A quadrant is ready when each of its two cells is kNoCell or made. A failed cell stays unmade,
// but its failure has already stopped the schedule.
bool BuildSchedule::QuadrantReady(std::size_t q) const {
  for (std::size_t cell : quadrantCells_[q])
    if (cell != kNoCell && !cellMade_[cell]) return false;
  return true;
}

BuildSchedule::Task BuildSchedule::Next(unsigned worker) {
  std::unique_lock<std::mutex> held(lock_);
  for (;;) {
    // The wake is checked before anything else, so worker 0 still gets it after starting has
    // ended.
    if (worker == 0 && wake_) {
      wake_ = false;
      return {Kind::kWake};
    }
    // Worker 0 stays until the others are done too, for the wakes their tasks may still give.
    const bool started = stopped_ || (nextCell_ == cellPixels_.size() && quadrantsLeft_ == 0);
    if (started && (worker != 0 || running_ == 0)) return {Kind::kEnd};
    // Worker 0 waits here while others still run. Each Finish wakes it to check again, and a Wake
    // gives it kWake.
    if (started) {
      changed_.wait(held);
      continue;
    }
    if (nextCell_ < cellPixels_.size()) {
      // The next cell is never skipped: while it does not fit, no later cell starts, though a
      // quadrant may.
      const qint64 pixels = std::max<qint64>(cellPixels_[nextCell_], 0);
      if (Fits(pixels)) {
        inFlight_ += pixels;
        ++running_;
        return {Kind::kCell, nextCell_++};
      }
    }
    // With afterCells, quadrants wait until cellsLeft_ reaches 0, and cellsLeft_ counts finished
    // cells, not handed-out ones.
    if (Fits(quadrantPixels_) && (!afterCells_ || cellsLeft_ == 0)) {
      // Moves only past a leading run of started quadrants, shortening the scan; later started
      // ones are skipped inside the loop.
      while (firstQuadrant_ < quadrantStarted_.size() && quadrantStarted_[firstQuadrant_])
        ++firstQuadrant_;
      for (std::size_t q = firstQuadrant_; q < quadrantCells_.size(); ++q) {
        if (quadrantStarted_[q] || !QuadrantReady(q)) continue;
        quadrantStarted_[q] = true;
        --quadrantsLeft_;
        inFlight_ += quadrantPixels_;
        ++running_;
        return {Kind::kQuadrant, q};
      }
    }
    // Nothing could start. The wait ends on a Finish or Wake notification, or spuriously, and the
    // loop checks everything again.
    changed_.wait(held);
  }
}

bool BuildSchedule::Finish(Task task, bool failed) {
  bool lastCell = false;
  {
    const std::lock_guard<std::mutex> held(lock_);
    if (task.kind == Kind::kCell) {
      inFlight_ -= std::max<qint64>(cellPixels_[task.index], 0);
      // A failed cell is recorded as not made but still counts down cellsLeft_.
      cellMade_[task.index] = !failed;
      lastCell = --cellsLeft_ == 0;
    } else if (task.kind == Kind::kQuadrant) {
      inFlight_ -= quadrantPixels_;
    }
    // kWake and kEnd were never counted in running_ or inFlight_, so finishing them changes only
    // stopped_, and only when failed.
    if (task.kind == Kind::kCell || task.kind == Kind::kQuadrant) --running_;
    if (failed) stopped_ = true;
  }
  // Notified after the lock is released. All waiters wake, since a finished task may let a cell, a
  // quadrant or worker 0's kEnd go ahead.
  changed_.notify_all();
  return lastCell;
}

void BuildSchedule::Wake() {
  {
    const std::lock_guard<std::mutex> held(lock_);
    wake_ = true;
  }
  changed_.notify_all();
}

void BuildSchedule::Hold(qint64 pixels) {
  const std::lock_guard<std::mutex> held(lock_);
  // held_ only grows, and Fits counts it only while cells are still left.
  held_ += std::max<qint64>(pixels, 0);
}

}  // namespace trinkora::sheets
