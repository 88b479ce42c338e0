#pragma once
// Qt's global thread pool, on which Qt runs work of its own (smooth picture scaling among it).
// The program puts no work there (its own runs on parallel.h's worker loop); it only has the
// pool's threads started ahead of Qt's first use.

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace trinkora {

// Starts every thread of Qt's global pool now, from the calling thread, so that Qt's first use
// (the first smooth scaling on the window's thread) does not spend some milliseconds starting
// them. Returns at once; the threads then wait for Qt's work until the pool lets them expire.
inline void StartQtPoolThreads() {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int count = pool->maxThreadCount();
  // Each task holds its thread until all are started, so that every start makes a thread.
  auto started = std::make_shared<QSemaphore>();
  for (int i = 0; i < count; ++i) pool->start([started] { started->acquire(); });
  started->release(count);
}

}  // namespace trinkora
