#pragma once
// A named pipe for tests of code that must refuse one at once. Opening a pipe for reading waits
// until something opens it for writing, so code that forgot the check would hang the test
// for good; here a watchdog opens the writing end after a few seconds, the waiting reader
// gets an empty read, and the test sees that the call was late instead of hanging.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trinkora::testing {

class NamedPipe {
 public:
  explicit NamedPipe(const QString& path) : path_(path) {
    made_ = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
  }
  ~NamedPipe() { ::unlink(QFile::encodeName(path_).constData()); }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  bool Made() const { return made_; }
  const QString& Path() const { return path_; }

  // Runs act; true when it came back without the watchdog having to free it.
  template <typename Act>
  bool ReturnsAtOnce(Act&& act, std::chrono::seconds patience = std::chrono::seconds(5)) {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> freed{false};
    std::thread watchdog([&] {
      std::unique_lock guard(lock);
      if (finished.wait_for(guard, patience, [&] { return done; })) return;
      // A reader waits in open(): give it a writer that writes nothing and leaves.
      while (!finished.wait_for(guard, std::chrono::milliseconds(50), [&] { return done; })) {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          freed = true;
          ::close(fd);
        }
      }
    });
    act();
    {
      std::lock_guard guard(lock);
      done = true;
    }
    finished.notify_all();
    watchdog.join();
    return !freed;
  }

 private:
  QString path_;
  bool made_ = false;
};

}  // namespace trinkora::testing
