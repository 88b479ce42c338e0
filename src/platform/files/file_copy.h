#pragma once
// Copying a file whole to a new name, so that the name never holds part of it: the bytes go to
// a hidden temporary file beside the new name (shared with the source where the file system can
// share blocks, a reflink; else copied inside the kernel, copy_file_range; else read and
// written; copied in steps, each handed to the disk while the next is copied, so that the
// flush at the end does not wait for the whole file to be written then), the copy is checked
// for length, given the source's permissions and flushed to the disk, and only then takes its
// name, and only if that name is still free: a file that appeared there meanwhile is never
// replaced. On any failure the temporary file goes.
//
// The two halves may run on different threads: Begin on the caller's, so that a copy that cannot
// even start is known at once, and Finish on a worker, so that the copy's time is not the
// caller's.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace trinkora::files {

class FileCopy {
 public:
  FileCopy() = default;
  FileCopy(const FileCopy&) = delete;
  FileCopy& operator=(const FileCopy&) = delete;
  // A copy begun and not finished leaves nothing behind.
  ~FileCopy();

  // Prepares the copy of the open regular file sourceFd (copied from its start, whatever its
  // position; the descriptor is duplicated, so the caller may close its own) to target: makes
  // the temporary file beside target (named temporaryStem and a random ending when given, see
  // CreateTemporaryBeside). False, with the reason, when it cannot.
  bool Begin(int sourceFd, const QString& target, QString* error = nullptr,
             const QString& temporaryStem = {});
  // Copies, checks, flushes and names the copy. False, with the reason, when any step fails,
  // also when the source changed (length or modification time) while it was copied.
  bool Finish(QString* error = nullptr);

  // The source as it was when the copy began.
  const struct stat& SourceStatus() const { return sourceStatus_; }

 private:
  bool Fail(const QString& reason, QString* error);
  void Discard();

  int source_ = -1;
  int out_ = -1;
  QByteArray temporary_;
  QString target_;
  struct stat sourceStatus_ {};
};

// Both halves at once.
bool CopyToNewFile(int sourceFd, const QString& target, QString* error = nullptr,
                   const QString& temporaryStem = {});

}  // namespace trinkora::files
