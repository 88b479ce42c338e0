#include "platform/files/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trinkora::files {

QString SystemErrorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool SyncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

namespace {
bool SyncOpened(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = SyncFile(fd);
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return synced;
}
}  // namespace

bool SyncPath(const QString& path) { return SyncOpened(path, O_RDONLY); }

bool SyncFolder(const QString& folder) { return SyncOpened(folder, O_RDONLY | O_DIRECTORY); }

namespace {

// A new file beside target for its next content, named after it and hidden; the system applies
// the user's file-creation mask, as to any new file. -1 when none can be made.
int CreateTemporaryBeside(const QString& target, QByteArray& name) {
  const QFileInfo info(target);
  const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                       QStringLiteral(".new-");
  for (int attempt = 0; attempt < 64; ++attempt) {
    name = QFile::encodeName(
        stem + QString::number(QRandomGenerator::system()->generate64(), 36));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Every byte written and checked to a temporary file beside the target, flushed to the disk
// only when syncToDisk, then renamed over the target (whose permissions it takes), so the
// target is either the old file or the whole new one. QSaveFile is not used: its commit
// always flushes to the disk, which working files do not need, and a buffered write that
// fails is not remembered by it.
bool WriteWhole(const QString& path, const QByteArray& bytes, bool syncToDisk, QString* error) {
  // A link is written through: the file it names (at the end of a chain of links) gets the
  // new content; a link to nothing yet makes the file it names.
  const QFileInfo given(path);
  QString target = given.absoluteFilePath();
  if (given.isSymLink()) {
    const QString named = given.canonicalFilePath();
    target = named.isEmpty() ? given.symLinkTarget() : named;
  }
  QByteArray temporary;
  int fd = -1;
  auto fail = [&](const QString& reason) {
    if (fd >= 0) ::close(fd);
    if (!temporary.isEmpty()) ::unlink(temporary.constData());
    if (error) *error = QStringLiteral("\"%1\" cannot be written: %2").arg(path, reason);
    return false;
  };
  fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0) {
    temporary.clear();
    return fail(SystemErrorText());
  }
  struct stat old {};
  if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd, old.st_mode & 07777) != 0)
    return fail(SystemErrorText());
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? SystemErrorText() : QStringLiteral("nothing could be written."));
    done += n;
  }
  if (syncToDisk && !SyncFile(fd)) return fail(SystemErrorText());
  const int closing = ::close(fd);
  fd = -1;
  if (closing != 0) return fail(SystemErrorText());
  if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
    return fail(SystemErrorText());
  if (syncToDisk) SyncFolder(QFileInfo(target).absolutePath());
  return true;
}

}  // namespace

bool WriteDurably(const QString& path, const QByteArray& bytes, QString* error) {
  return WriteWhole(path, bytes, true, error);
}

bool WriteChecked(const QString& path, const QByteArray& bytes, QString* error) {
  return WriteWhole(path, bytes, false, error);
}

}  // namespace trinkora::files
