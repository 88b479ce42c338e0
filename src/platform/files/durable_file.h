#pragma once
// Writing files so that a crash, a power cut or a full disk never leaves an empty or cut file
// where a good one was: the new content goes to a temporary file beside the target, every
// write is checked, the data is flushed to the disk, and only then is the temporary file
// renamed over the target and the folder flushed, so the rename itself survives a power cut.

#include <QByteArray>
#include <QString>

namespace trinkora::files {

// Links are written through (the file at the end of the chain gets the content, the links stay
// links; a link to nothing yet makes the file it names) only when every link on the way, the
// file at its end and that file's folder belong to the user running the program; a folder
// reached through a link counts likewise. Anything else is refused with a reason, writing
// nothing: a link laid by someone else must not steer our writes into their choice of file.

// Writes bytes as the new content of path. False, with the reason in error when given, on any
// failure; path then keeps its old content and no temporary file is left.
bool WriteDurably(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The same checks and the same atomic rename, without flushing to the disk: for working files
// (the open ornament's folder) whose durable form is the document archive packed from them.
bool WriteChecked(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A new content of path written piece by piece, as WriteChecked (or, with syncToDisk,
// WriteDurably) writes it whole: the same checks, into a temporary file beside the target
// that Commit renames over it once complete. A file not committed is removed when this goes,
// and path keeps its old content. After the first failure every call is false.
class ReplacingFile {
 public:
  explicit ReplacingFile(const QString& path, bool syncToDisk = false);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Writes the bytes after those written so far.
  bool Append(const char* data, qint64 size);
  // Writes the bytes again over bytes already written (at + size at most the size so far).
  bool WriteAt(qint64 at, const char* data, qint64 size);
  qint64 Size() const { return written_; }
  // Why the last call failed; empty while none has.
  const QString& Failure() const { return failure_; }
  // Puts the file in path's place. False, with the reason in error when given, on any failure.
  bool Commit(QString* error = nullptr);

 private:
  bool Fail(const QString& reason);
  bool WriteBytes(qint64 at, const char* data, qint64 size);
  QString path_, target_, failure_;
  QByteArray temporary_;
  int fd_ = -1;
  bool sync_ = false;
  qint64 written_ = 0;
};

// Flushes an open file's data to the disk; false when the system reports a failure (a full disk
// can show only now).
bool SyncFile(int fd);
// The same for the file at path.
bool SyncPath(const QString& path);
// Flushes the folder's entries (a rename or a new file in it) to the disk.
bool SyncFolder(const QString& folder);

// Creates a new, empty, hidden file beside target to write its next content into (".Tree.orn.new-"
// and a random ending), with the user's file-creation mask; its name in name. The open
// descriptor, or -1 (errno set) when none can be made. With stem, the file is named stem and
// six random letters and digits instead: a caller that names its temporary files so that a
// later start can tell whose they are.
int CreateTemporaryBeside(const QString& target, QByteArray& name, const QString& stem = {});

// The system's text for the last failed call (errno).
QString SystemErrorText();

}  // namespace trinkora::files
