#include "platform/files/regular_file.h"

#include "platform/files/durable_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trinkora::files {

namespace {
QString NotRegularText(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("it is a folder, not a file.");
  if (S_ISFIFO(mode)) return QStringLiteral("it is a named pipe, not a regular file.");
  if (S_ISSOCK(mode)) return QStringLiteral("it is a socket, not a regular file.");
  return QStringLiteral("it is a device, not a regular file.");
}
}  // namespace

bool OpenRegularFile(QFile& file, const QString& path, QString* reason) {
  file.close();
  file.setFileName(path);
  // A name starting with ':' is one of the program's own resources to QFile (as everywhere in
  // Qt): never a pipe, and not in the file system at all.
  if (path.startsWith(u':')) {
    if (file.open(QIODevice::ReadOnly)) return true;
    if (reason) *reason = file.errorString();
    return false;
  }
  return OpenRegularFileNative(file, QFile::encodeName(path), reason);
}

bool OpenRegularFileNative(QFile& file, const QByteArray& nativePath, QString* reason) {
  file.close();
  // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer; it is dropped
  // again below for the regular file that is kept. O_NOCTTY: a terminal never becomes ours.
  const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (reason) *reason = SystemErrorText();
    return false;
  }
  struct stat status {};
  QString problem;
  if (::fstat(fd, &status) != 0) {
    problem = SystemErrorText();
  } else if (!S_ISREG(status.st_mode)) {
    problem = NotRegularText(status.st_mode);
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) problem = SystemErrorText();
  }
  if (problem.isEmpty() && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    problem = file.errorString();
  if (!problem.isEmpty()) {
    ::close(fd);
    if (reason) *reason = problem;
    return false;
  }
  return true;
}

}  // namespace trinkora::files
