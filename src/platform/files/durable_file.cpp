#include "platform/files/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

bool WriteWhole(const QString& path, const QByteArray& bytes, bool syncToDisk, QString* error) {
  // Unbuffered, so a failing write reaches QSaveFile at once and its commit refuses to rename.
  // A buffered write that fails only while the buffer is flushed is not remembered by
  // QSaveFile, whose commit would then put an empty or cut file in place of the old one.
  QSaveFile file(path);
  auto fail = [&](const QString& reason) {
    if (file.isOpen()) file.cancelWriting();
    if (error) *error = QStringLiteral("\"%1\" cannot be written: %2").arg(path, reason);
    return false;
  };
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(file.errorString());
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) return fail(file.errorString());
    done += n;
  }
  if (!file.flush() || file.error() != QFileDevice::NoError) return fail(file.errorString());
  if (syncToDisk && !SyncFile(file.handle())) return fail(SystemErrorText());
  if (!file.commit()) return fail(file.errorString());
  if (syncToDisk) SyncFolder(QFileInfo(path).absolutePath());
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
