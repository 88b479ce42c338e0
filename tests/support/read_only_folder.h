#pragma once
// A folder no file can be written into for the duration of a scope. Permission bits do not bind
// the superuser, who runs the tests in CI, so for the superuser the folder is made immutable
// instead (where the file system supports that; otherwise Active() is false and the test skips).

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace trinkora::testing {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      active_ = QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
      return;
    }
    active_ = SetImmutable(true);
  }
  ~ReadOnlyFolder() {
    if (!active_) return;
    if (::geteuid() != 0)
      QFile::setPermissions(
          folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    else
      SetImmutable(false);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Active() const { return active_; }

 private:
  bool SetImmutable(bool on) {
    const int fd =
        ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  QString folder_;
  bool active_ = false;
};

}  // namespace trinkora::testing
