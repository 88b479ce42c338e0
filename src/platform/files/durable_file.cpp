#include "platform/files/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <qplatformdefs.h>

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

// A new file beside target for its next content, named after it and hidden; the system applies
// the user's file-creation mask, as to any new file. -1 when none can be made.
namespace {
// Six random letters and digits.
QString RandomEnding() {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  QString ending;
  for (int i = 0; i < 6; ++i)
    ending += QLatin1Char(kDigits[QRandomGenerator::system()->bounded(62)]);
  return ending;
}
}  // namespace

int CreateTemporaryBeside(const QString& target, QByteArray& name, const QString& stem) {
  const QFileInfo info(target);
  const QString start = info.absolutePath() + QLatin1Char('/') +
                        (stem.isEmpty() ? QLatin1Char('.') + info.fileName() + QStringLiteral(".new-")
                                        : stem);
  for (int attempt = 0; attempt < 64; ++attempt) {
    name = QFile::encodeName(
        start + (stem.isEmpty() ? QString::number(QRandomGenerator::system()->generate64(), 36)
                                : RandomEnding()));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

namespace {

// Where a write to a path lands, and why it may not when it may not.
struct WriteTarget {
  QString path;
  QString refusal;
};

bool OwnedByUser(const QT_STATBUF& status) { return status.st_uid == ::geteuid(); }

QString OtherUsers(const QString& what, const QString& path) {
  return QStringLiteral("%1 \"%2\" belongs to another user; Trinkora writes through links only "
                        "to files and folders of your own.")
      .arg(what, path);
}

// Links are followed only where everything on the way belongs to the user running the program:
// each link of the chain, the file at its end and the folder that file lies in. People keep
// their settings files as links to their own files; a link laid by someone else (or one into
// another user's folder) would let a write land where that person chose. A folder reached
// through a link counts the same way: the link and the folder it leads to must be the user's.
WriteTarget ResolveWriteTarget(const QString& path) {
  QString current = QFileInfo(path).absoluteFilePath();
  bool linked = false;
  for (int hop = 0;; ++hop) {
    QT_STATBUF status{};
    const QByteArray name = QFile::encodeName(current);
    if (QT_LSTAT(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    if (hop == 40) return {{}, QStringLiteral("it is a chain of too many links.")};
    if (!OwnedByUser(status)) return {{}, OtherUsers(QStringLiteral("the link"), current)};
    linked = true;
    const QString next = QFileInfo(current).symLinkTarget();
    if (next.isEmpty()) return {{}, QStringLiteral("the link \"%1\" cannot be read.").arg(current)};
    current = QFileInfo(next).absoluteFilePath();
  }
  const QFileInfo landing(current);
  const QString folder = landing.absolutePath();
  QT_STATBUF folderLink{};
  if (QT_LSTAT(QFile::encodeName(folder).constData(), &folderLink) == 0 &&
      S_ISLNK(folderLink.st_mode)) {
    if (!OwnedByUser(folderLink)) return {{}, OtherUsers(QStringLiteral("the link"), folder)};
    linked = true;
  }
  if (!linked) return {current, {}};
  // The real folder: a missing one is left to the write, which fails on it by itself.
  const QString realFolder = QFileInfo(folder).canonicalFilePath();
  if (realFolder.isEmpty()) return {current, {}};
  QT_STATBUF status{};
  if (QT_STAT(QFile::encodeName(realFolder).constData(), &status) == 0 && !OwnedByUser(status))
    return {{}, OtherUsers(QStringLiteral("the folder"), realFolder)};
  const QString target = realFolder + QLatin1Char('/') + landing.fileName();
  if (QT_LSTAT(QFile::encodeName(target).constData(), &status) == 0 && !OwnedByUser(status))
    return {{}, OtherUsers(QStringLiteral("the file"), target)};
  return {target, {}};
}

// Every byte written and checked to a temporary file beside the target, flushed to the disk
// only when syncToDisk, then renamed over the target (whose permissions it takes), so the
// target is either the old file or the whole new one. QSaveFile is not used: its commit
// always flushes to the disk, which working files do not need, and a buffered write that
// fails is not remembered by it.
bool WriteWhole(const QString& path, const QByteArray& bytes, bool syncToDisk, QString* error) {
  ReplacingFile file(path, syncToDisk);
  file.Append(bytes.constData(), bytes.size());
  return file.Commit(error);  // reports a failure of the writing too
}

}  // namespace

bool WriteDurably(const QString& path, const QByteArray& bytes, QString* error) {
  return WriteWhole(path, bytes, true, error);
}

bool WriteChecked(const QString& path, const QByteArray& bytes, QString* error) {
  return WriteWhole(path, bytes, false, error);
}

ReplacingFile::ReplacingFile(const QString& path, bool syncToDisk)
    : path_(path), sync_(syncToDisk) {
  // A link is written through: the file it names (at the end of a chain of links) gets the
  // new content; a link to nothing yet makes the file it names.
  const WriteTarget resolved = ResolveWriteTarget(path);
  if (!resolved.refusal.isEmpty()) {
    failure_ = resolved.refusal;
    return;
  }
  target_ = resolved.path;
  fd_ = CreateTemporaryBeside(target_, temporary_);
  if (fd_ < 0) {
    temporary_.clear();
    failure_ = SystemErrorText();
    return;
  }
  struct stat old {};
  if (::stat(QFile::encodeName(target_).constData(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd_, old.st_mode & 07777) != 0)
    Fail(SystemErrorText());
}

ReplacingFile::~ReplacingFile() { Fail(QStringLiteral("not completed.")); }

bool ReplacingFile::Fail(const QString& reason) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
  temporary_.clear();
  if (failure_.isEmpty()) failure_ = reason;
  return false;
}

bool ReplacingFile::Append(const char* data, qint64 size) {
  if (!WriteBytes(written_, data, size)) return false;
  written_ += size;
  return true;
}

bool ReplacingFile::WriteAt(qint64 at, const char* data, qint64 size) {
  if (fd_ >= 0 && (at < 0 || size < 0 || at + size > written_))
    return Fail(QStringLiteral("a write beyond the bytes written."));
  return WriteBytes(at, data, size);
}

bool ReplacingFile::WriteBytes(qint64 at, const char* data, qint64 size) {
  if (fd_ < 0) return false;
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, data + done, static_cast<size_t>(size - done), at + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? SystemErrorText() : QStringLiteral("nothing could be written."));
    done += n;
  }
  return true;
}

bool ReplacingFile::Commit(QString* error) {
  const auto failed = [&] {
    if (error) *error = QStringLiteral("\"%1\" cannot be written: %2").arg(path_, failure_);
    return false;
  };
  if (fd_ < 0) return failed();
  if (sync_ && !SyncFile(fd_)) return Fail(SystemErrorText()), failed();
  const int closing = ::close(fd_);
  fd_ = -1;
  if (closing != 0) return Fail(SystemErrorText()), failed();
  if (::rename(temporary_.constData(), QFile::encodeName(target_).constData()) != 0)
    return Fail(SystemErrorText()), failed();
  temporary_.clear();
  if (sync_) SyncFolder(QFileInfo(target_).absolutePath());
  return true;
}

}  // namespace trinkora::files
