#include "platform/threads/qt_pool.h"

#include <QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace trinkora {
namespace {

using namespace std::chrono_literals;

int ThreadsOfThisProcess() {
  return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                              .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                              .size());
}

// Every thread of Qt's pool is made by the call, before Qt asks for any, and the call does not
// wait for them: they exist once its tasks have run, and stay to wait for Qt's work.
TEST(QtPool, StartsEveryThreadOfQtsPoolAhead) {
  QThreadPool* pool = QThreadPool::globalInstance();
  ASSERT_EQ(pool->activeThreadCount(), 0);
  const int before = ThreadsOfThisProcess();
  StartQtPoolThreads();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (pool->activeThreadCount() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(pool->activeThreadCount(), 0);  // the tasks are done
  EXPECT_GE(ThreadsOfThisProcess() - before, pool->maxThreadCount());  // their threads stay
  pool->waitForDone();
}

}  // namespace
}  // namespace trinkora
