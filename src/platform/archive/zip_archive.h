#pragma once
// ZIP archives for documents that come from outside: reading that never writes anywhere but
// the one target folder, and packing that never leaves a half-written archive behind.
//
// Reading (ZipReader) checks the whole archive before it writes anything: every member must be
// a plain, unencrypted file stored under a bare name at the root ("..", absolute paths, folder
// parts, links, devices and names that differ only in case are refused), and the member count,
// each member's size and the unpacked total must stay under the limits, so an archive bomb is
// refused. While unpacking, a member that yields more bytes than it declares is refused too,
// and whatever a refused archive already wrote is removed again.
//
// Packing (ZipWriter) writes the new archive under a temporary name beside the target and
// renames it over the target only when it is complete and flushed to the disk, so a failed
// write or a power cut keeps the old file.
// Pictures that are already compressed (PNG, JPEG) are stored; everything else is deflated.
// Readers take any standard compression method libzip knows. Stored members, and deflated ones
// of modest size, are read as they lie in the archive and inflated and checked with libdeflate,
// about twice as fast as through libzip's zlib stream (zip_member_copy.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace trinkora::archive {

struct ExtractLimits {
  std::int64_t maxMembers = 1000;
  std::uint64_t maxMemberBytes = std::uint64_t{256} << 20;
  std::uint64_t maxTotalBytes = std::uint64_t{1} << 30;
};

// How ExtractAll goes about unpacking; every part may be left empty.
struct ExtractPlan {
  // The file name a member is written under (its own name when empty or when this is unset);
  // it must be a plain name too.
  std::function<QString(const QString& member)> fileName = {};
  // Members for which this is true are written first, one after another, before any other ...
  std::function<bool(const QString& fileName)> first = {};
  // ... and then this runs, before the rest is unpacked; false stops the unpacking, which then
  // fails with stopText.
  std::function<bool()> afterFirst = {};
  QString stopText = {};
  // The rest is unpacked by this many threads at once (each reading the archive on its own),
  // the members for which this is true (asked once afterFirst ran) taken up first.
  std::function<bool(const QString& fileName)> early = {};
  unsigned threads = 1;
  // Runs as soon as a member of the rest is complete in the folder, on the thread that wrote
  // it (so it must be safe to run on several threads at once).
  std::function<void(const QString& fileName)> written = {};
};

class ZipReader {
 public:
  ZipReader();
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens the archive at path for reading; false (with ErrorText) when it cannot be opened.
  bool OpenArchive(const QString& path);
  // The same for an archive held in memory.
  bool OpenBuffer(const QByteArray& bytes);
  bool IsOpen() const;

  // True when a member of that bare name exists, whatever its case.
  bool HasMember(const QString& name) const;
  // The members' names as stored.
  QStringList MemberNames() const;
  // Up to maxBytes from the start of the member of that name, whatever its case (enough to
  // read a picture's header without unpacking it); empty when there is no such member or it
  // cannot be read.
  QByteArray ReadMemberStart(const QString& name, qint64 maxBytes) const;

  // Checks every member, then writes each into folder (which must exist) under its bare name,
  // replacing a file of that name. Returns the number of files written, or -1 with ErrorText
  // when the archive was refused or a member could not be unpacked; then nothing of it stays
  // in the folder.
  int ExtractAll(const QString& folder, const ExtractLimits& limits = {},
                 const ExtractPlan& plan = {});

  const QString& ErrorText() const { return error_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  QString error_;
};

class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();  // discards an archive that was not written
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a new, empty archive that will replace path when written.
  bool CreateArchive(const QString& path);
  // Adds every regular file lying directly in folder under its bare name (links, subfolders,
  // the target archive itself and, in the target's folder, temporary archives are left out);
  // with include, only the files whose name it accepts. May be called for several folders.
  bool AddFiles(const QString& folder,
                const std::function<bool(const QString& fileName)>& include = {});
  // Writes the archive under a temporary name and renames it over the target; on any failure
  // the target keeps its old content.
  bool WriteAndClose();

  const QString& ErrorText() const { return error_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  QString error_;
};

// Temporary archives: a ZipWriter writes ".~Trinkora<owner>-<target name>.part" beside its
// target. The owner is this running copy's instance number (0 until start-up sets it), so a
// later start can tell a leftover of a killed save from the save of a copy still running.
void SetTemporaryArchiveOwner(int owner);
QString TemporaryArchiveName(const QString& targetFileName);
// The start of the name of a whole archive being copied to targetFileName (a document copied
// in): the temporary archive's name and a dot, to which the copy adds six random letters and
// digits (files::CreateTemporaryBeside), as libzip does to its own; the clean-up knows it too.
QString TemporaryCopyStem(const QString& targetFileName);
// The owner named by a temporary archive's file name; nullopt for any other name.
std::optional<int> TemporaryArchiveOwner(const QString& fileName);
// Removes the temporary archives lying directly in folder whose owner is not running
// (ownerRunning false, or empty). Returns how many were removed.
int RemoveLeftoverTemporaryArchives(const QString& folder,
                                    const std::function<bool(int owner)>& ownerRunning);

// Packs every regular file directly in folder (with include, those whose name it accepts)
// into a new archive at path, atomically.
bool PackFolder(const QString& folder, const QString& path, QString* error = nullptr,
                const std::function<bool(const QString& fileName)>& include = {});

}  // namespace trinkora::archive
