#include "platform/files/file_copy.h"

#include "platform/files/durable_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace trinkora::files {

namespace {

// Errors of copy_file_range that only say this pair of files cannot be copied by the kernel
// (other file systems, an old kernel, a file system without it): the copy reads and writes.
bool KernelCannotCopy(int error) {
  return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
         error == EBADF;
}

// The copy goes in steps of this size, each one handed to the disk as soon as it is written;
// the copy waits for the disk only when it is this many steps ahead of it.
constexpr off_t kCopyStep = off_t{8} << 20;
constexpr off_t kStepsAheadOfDisk = 8;

// Starts writing the step just copied to the disk, and waits for the step that many steps
// back: the disk writes while the copy goes on, so that the flush at the end finds little left
// to write, and the copy never runs far ahead of the disk with pages it would have to wait
// for then. A file system that cannot do this simply leaves it all to that flush.
void WriteBehind(int out, off_t stepStart, off_t stepEnd) {
  (void)::sync_file_range(out, stepStart, stepEnd - stepStart, SYNC_FILE_RANGE_WRITE);
  const off_t behind = stepStart - kStepsAheadOfDisk * kCopyStep;
  if (behind >= 0)
    (void)::sync_file_range(out, behind, kCopyStep,
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                SYNC_FILE_RANGE_WAIT_AFTER);
}

// Copies the bytes of in from inAt up to end to out at the same place: inside the kernel while
// it can (kernel, cleared once it cannot), else read and written. Advances inAt to where the
// bytes stopped; false with errno set.
bool CopyStep(int in, int out, off_t& inAt, off_t end, bool& kernel, std::vector<char>& buffer) {
  off_t outAt = inAt;
  while (inAt < end) {
    const auto want = static_cast<size_t>(end - inAt);
    if (kernel) {
      const ssize_t n = ::copy_file_range(in, &inAt, out, &outAt, want, 0);
      if (n > 0) continue;
      if (n == 0) return true;  // the source is shorter than it was
      if (errno == EINTR) continue;
      if (!KernelCannotCopy(errno)) return false;
      kernel = false;
      buffer.resize(std::size_t{1} << 20);
    }
    const ssize_t got = ::pread(in, buffer.data(), std::min(want, buffer.size()), inAt);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(out, buffer.data() + done, static_cast<size_t>(got - done), outAt);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
      outAt += put;
    }
    inAt += got;
  }
  return true;
}

// Copies size bytes from in to out, both from their starts; false with errno set.
bool CopyBytes(int in, int out, off_t size) {
  if (::ioctl(out, FICLONE, in) == 0) return true;  // shares the blocks: nothing to copy
  bool kernel = true;
  std::vector<char> buffer;
  for (off_t at = 0; at < size;) {
    const off_t stepStart = at;
    if (!CopyStep(in, out, at, std::min(size, stepStart + kCopyStep), kernel, buffer)) return false;
    if (at == stepStart) break;  // the source is shorter than it was
    WriteBehind(out, stepStart, at);
  }
  return true;
}

// Gives the file at from the name to, only when no file has that name; false with errno set.
bool NameWhenFree(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that kind of rename: a second name, then the first goes.
  if (::link(from.constData(), to.constData()) != 0) return false;
  ::unlink(from.constData());
  return true;
}

bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

FileCopy::~FileCopy() { Discard(); }

void FileCopy::Discard() {
  if (out_ >= 0) ::close(out_);
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
  if (source_ >= 0) ::close(source_);
  out_ = source_ = -1;
  temporary_.clear();
}

bool FileCopy::Fail(const QString& reason, QString* error) {
  Discard();
  if (error) *error = QStringLiteral("\"%1\" cannot be written: %2").arg(target_, reason);
  return false;
}

bool FileCopy::Begin(int sourceFd, const QString& target, QString* error,
                     const QString& temporaryStem) {
  Discard();
  target_ = target;
  source_ = ::fcntl(sourceFd, F_DUPFD_CLOEXEC, 0);
  if (source_ < 0 || ::fstat(source_, &sourceStatus_) != 0) return Fail(SystemErrorText(), error);
  if (!S_ISREG(sourceStatus_.st_mode)) return Fail(QStringLiteral("the source is no file."), error);
  out_ = CreateTemporaryBeside(target, temporary_, temporaryStem);
  if (out_ < 0) {
    const QString reason = SystemErrorText();
    temporary_.clear();
    return Fail(reason, error);
  }
  return true;
}

bool FileCopy::Finish(QString* error) {
  if (out_ < 0 || source_ < 0) return Fail(QStringLiteral("the copy was not begun."), error);
  if (!CopyBytes(source_, out_, sourceStatus_.st_size)) return Fail(SystemErrorText(), error);
  struct stat after {};
  struct stat copied {};
  if (::fstat(source_, &after) != 0 || ::fstat(out_, &copied) != 0)
    return Fail(SystemErrorText(), error);
  // A copy of a file that changed meanwhile may hold parts of two versions of it.
  if (!SameState(after, sourceStatus_))
    return Fail(QStringLiteral("the file changed while it was copied."), error);
  if (copied.st_size != sourceStatus_.st_size)
    return Fail(QStringLiteral("the copy is not complete."), error);
  if (::fchmod(out_, sourceStatus_.st_mode & 0777) != 0 || !SyncFile(out_))
    return Fail(SystemErrorText(), error);
  const int closing = ::close(out_);
  out_ = -1;
  if (closing != 0) return Fail(SystemErrorText(), error);
  if (!NameWhenFree(temporary_, QFile::encodeName(target_))) return Fail(SystemErrorText(), error);
  temporary_.clear();
  SyncFolder(QFileInfo(target_).absolutePath());
  Discard();
  return true;
}

bool CopyToNewFile(int sourceFd, const QString& target, QString* error,
                   const QString& temporaryStem) {
  FileCopy copy;
  return copy.Begin(sourceFd, target, error, temporaryStem) && copy.Finish(error);
}

}  // namespace trinkora::files
