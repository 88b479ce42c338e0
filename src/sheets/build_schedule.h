#pragma once
// The order in which a sheet's work starts on the builder's threads: the slices' print cells
// and the pieces' quadrants in one pool. Cells start in the order of the slices while the work
// under way stays within a pixel budget; a quadrant starts as soon as the cells it draws are
// made, so the pieces are drawn while the last cells are still being decoded. No pictures
// here: only what may start next.

#include <QtGlobal>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <vector>

namespace trinkora::sheets {

class BuildSchedule {
 public:
  // A quadrant's place for a cell it does not need (a face without a slice, a repeat).
  static constexpr std::size_t kNoCell = std::numeric_limits<std::size_t>::max();

  enum class Kind {
    kCell,      // make cell index
    kQuadrant,  // draw quadrant index
    kWake,      // for worker 0 only: something finished that it had asked to hear of (Wake)
    kEnd,       // nothing more will start
  };
  struct Task {
    Kind kind;
    std::size_t index = 0;
  };

  // cellPixels: what each cell's job holds while it runs, in the order the cells start;
  // quadrantCells: the cells each quadrant draws (kNoCell for none); every quadrant holds
  // quadrantPixels while it is drawn. The work under way holds at most budget pixels together,
  // unless a single job is larger: it then runs alone.
  // afterCells: no quadrant starts before every cell is made (quadrants so large that beside
  // the cells' decodes they would raise the build's peak).
  BuildSchedule(std::vector<qint64> cellPixels,
                std::vector<std::array<std::size_t, 2>> quadrantCells, qint64 quadrantPixels,
                qint64 budget, bool afterCells = false);

  // The next task for worker, waiting until one may start: the next cell while it fits,
  // else the first quadrant whose cells are made and that fits. Worker 0 gets kWake first
  // whenever Wake was called since it last asked. kEnd once every task has started or the
  // schedule stopped; for worker 0 only once the tasks under way have finished too, so that
  // it hears of the last pieces as they are done.
  Task Next(unsigned worker);
  // Task has finished; a failed one stops the starting of any other. True when it was the
  // last cell to finish (the cells' stage is over).
  bool Finish(Task task, bool failed);
  // Worker 0 gets kWake from its next Next (at once, if it is waiting).
  void Wake();
  // Pixels held from now on (a finished piece), counted against the budget while cells are
  // still to be made: beside the cells' decodes.
  void Hold(qint64 pixels);

 private:
  // A job that does not fit beside the others runs alone: with nothing under way, whatever is
  // held.
  bool Fits(qint64 pixels) const {
    return running_ == 0 || inFlight_ + (cellsLeft_ > 0 ? held_ : 0) + pixels <= budget_;
  }
  bool QuadrantReady(std::size_t q) const;

  const std::vector<qint64> cellPixels_;
  const std::vector<std::array<std::size_t, 2>> quadrantCells_;
  const qint64 quadrantPixels_;
  const qint64 budget_;
  const bool afterCells_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<bool> cellMade_;
  std::vector<bool> quadrantStarted_;
  std::size_t nextCell_ = 0;
  std::size_t cellsLeft_;
  std::size_t quadrantsLeft_;
  std::size_t firstQuadrant_ = 0;  // the quadrants before it have all started
  qint64 inFlight_ = 0;
  qint64 held_ = 0;
  int running_ = 0;  // tasks started and not finished
  bool stopped_ = false;
  bool wake_ = false;
};

}  // namespace trinkora::sheets
