#include "common/instance_slot.h"

#include <QDir>
#include <QFile>

#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace trinkora {

namespace {

QByteArray LockPath(const QString& dataFolder, int number) {
  return QFile::encodeName(QDir(dataFolder).filePath(QStringLiteral("Instance%1.lock").arg(number)));
}

// The lock files stay in place when released: deleting one could let two processes lock two
// different files of the same name.
int OpenLock(const QString& dataFolder, int number) {
  return ::open(LockPath(dataFolder, number).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

std::optional<InstanceSlot> InstanceSlot::Acquire(const QString& dataFolder, int maxNumber) {
  for (int n = 1; n <= maxNumber; ++n) {
    const int fd = OpenLock(dataFolder, n);
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceSlot(n, fd);
    ::close(fd);
  }
  return std::nullopt;
}

bool InstanceSlot::IsHeld(const QString& dataFolder, int number) {
  const int fd = ::open(LockPath(dataFolder, number).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // flock locks belong to the open file, so a second open in this process is refused while
  // this process holds the number too.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

InstanceSlot::InstanceSlot(InstanceSlot&& other) noexcept
    : number_(std::exchange(other.number_, 0)), fd_(std::exchange(other.fd_, -1)) {}

InstanceSlot& InstanceSlot::operator=(InstanceSlot&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    number_ = std::exchange(other.number_, 0);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InstanceSlot::~InstanceSlot() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace trinkora
