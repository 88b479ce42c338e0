#include "platform/archive/zip_archive.h"

#include "platform/archive/zip_member_copy.h"
#include "platform/files/durable_file.h"
#include "platform/threads/parallel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trinkora::archive {

namespace {

QString LibzipText(zip_error_t* error) { return QString::fromUtf8(zip_error_strerror(error)); }

QString ArchiveErrorText(zip_t* za) { return LibzipText(zip_get_error(za)); }

// A member name as it may appear in a message: control characters shown as '?'.
QString Printable(const QString& name) {
  QString shown = name;
  for (QChar& c : shown)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char('?');
  return shown;
}

// A bare file name that can only mean a file directly in the target folder.
bool IsPlainName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  if (name.toUtf8().size() > 255) return false;
  for (QChar c : name) {
    const char16_t u = c.unicode();
    if (u == '/' || u == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

QString Megabytes(std::uint64_t bytes) { return QString::number(bytes >> 20) + QStringLiteral(" MB"); }

// The kind of file the member's attributes describe; a plain file when they say nothing.
enum class MemberKind { File, Folder, Link, Other };

MemberKind KindOf(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
    return MemberKind::File;
  if (opsys == ZIP_OPSYS_UNIX) {
    const mode_t mode = static_cast<mode_t>(attributes >> 16);
    switch (mode & S_IFMT) {
      case 0:
      case S_IFREG: break;
      case S_IFDIR: return MemberKind::Folder;
      case S_IFLNK: return MemberKind::Link;
      default: return MemberKind::Other;
    }
  }
  // The MS-DOS attribute byte is kept by every host system in the low bits.
  if (attributes & 0x10) return MemberKind::Folder;
  return MemberKind::File;
}

// True for data that compressing again would not shrink: PNG, JPEG, ZIP, GIF.
bool AlreadyCompressed(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(4);
  return head.startsWith("\x89PNG") || head.startsWith("\xFF\xD8\xFF") ||
         head.startsWith("PK\x03\x04") || head.startsWith("GIF8");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ZipReader

struct ZipReader::State {
  zip_t* za = nullptr;
  QByteArray path;    // of an archive opened from a file
  QByteArray buffer;  // keeps an archive opened from memory alive
  ~State() {
    if (za) zip_discard(za);
  }
  // Another reader of the same archive, for another thread; null when it cannot be opened.
  zip_t* OpenAnother() const {
    if (!path.isEmpty()) return zip_open(path.constData(), ZIP_RDONLY, nullptr);
    zip_source_t* source = zip_source_buffer_create(
        buffer.constData(), static_cast<zip_uint64_t>(buffer.size()), 0, nullptr);
    if (!source) return nullptr;
    zip_t* other = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (!other) zip_source_free(source);
    return other;
  }
};

ZipReader::ZipReader() = default;
ZipReader::~ZipReader() = default;

bool ZipReader::IsOpen() const { return state_ && state_->za; }

bool ZipReader::OpenArchive(const QString& path) {
  state_.reset();
  error_.clear();
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!za) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    error_ = LibzipText(&error);
    zip_error_fini(&error);
    return false;
  }
  state_ = std::make_unique<State>();
  state_->za = za;
  state_->path = QFile::encodeName(path);
  return true;
}

bool ZipReader::OpenBuffer(const QByteArray& bytes) {
  state_.reset();
  error_.clear();
  auto state = std::make_unique<State>();
  state->buffer = bytes;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(state->buffer.constData(),
                                                  static_cast<zip_uint64_t>(state->buffer.size()),
                                                  0, &error);
  zip_t* za = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!za) {
    if (source) zip_source_free(source);
    error_ = LibzipText(&error);
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);
  state->za = za;
  state_ = std::move(state);
  return true;
}

QStringList ZipReader::MemberNames() const {
  QStringList names;
  if (!IsOpen()) return names;
  const zip_int64_t count = zip_get_num_entries(state_->za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(state_->za, static_cast<zip_uint64_t>(i), 0);
    if (name) names << QString::fromUtf8(name);
  }
  return names;
}

QByteArray ZipReader::ReadMemberStart(const QString& name, qint64 maxBytes) const {
  if (!IsOpen() || maxBytes <= 0) return {};
  const zip_int64_t index =
      zip_name_locate(state_->za, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
  if (index < 0) return {};
  zip_file_t* in = zip_fopen_index(state_->za, static_cast<zip_uint64_t>(index), 0);
  if (!in) return {};
  QByteArray bytes(maxBytes, Qt::Uninitialized);
  qint64 got = 0;
  while (got < maxBytes) {
    const zip_int64_t n =
        zip_fread(in, bytes.data() + got, static_cast<zip_uint64_t>(maxBytes - got));
    if (n <= 0) break;
    got += n;
  }
  zip_fclose(in);
  bytes.truncate(got);
  return bytes;
}

bool ZipReader::HasMember(const QString& name) const {
  for (const QString& member : MemberNames())
    if (member.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

namespace {

// A member the plan will unpack.
struct PlannedMember {
  zip_uint64_t index;
  QString name;        // as stored
  QString targetName;  // the name it is written under
  QByteArray fileName;
  MemberFacts facts;
};

// Why the member described by st cannot be unpacked; empty when it can. total adds up the
// sizes of the members checked so far.
QString MemberProblem(zip_t* za, zip_uint64_t i, const zip_stat_t& st, const ExtractLimits& limits,
                      std::uint64_t& total) {
  const QString shown = Printable(QString::fromUtf8(st.name));
  if (!IsPlainName(QString::fromUtf8(st.name)))
    return QStringLiteral("The archive member \"%1\" is not a plain file name at the root of "
                          "the archive; the archive is refused.")
        .arg(shown);
  switch (KindOf(za, i)) {
    case MemberKind::File: break;
    case MemberKind::Link:
      return QStringLiteral("The archive member \"%1\" is a link; the archive is refused.").arg(shown);
    case MemberKind::Folder:
    case MemberKind::Other:
      return QStringLiteral("The archive member \"%1\" is not a plain file; the archive is "
                            "refused.")
          .arg(shown);
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    return QStringLiteral("The archive member \"%1\" is encrypted.").arg(shown);
  if (!(st.valid & ZIP_STAT_SIZE))
    return QStringLiteral("The archive member \"%1\" has no size.").arg(shown);
  if (st.size > limits.maxMemberBytes)
    return QStringLiteral("The archive member \"%1\" unpacks to more than %2; the archive is "
                          "refused.")
        .arg(shown, Megabytes(limits.maxMemberBytes));
  total += st.size;
  if (total > limits.maxTotalBytes)
    return QStringLiteral("The archive unpacks to more than %1; the archive is refused.")
        .arg(Megabytes(limits.maxTotalBytes));
  return {};
}

// The first half of an extraction: every member checked, and the name it will be written
// under, before anything is written. False with the error text when the archive is refused.
bool PlanExtraction(zip_t* za, const ExtractLimits& limits, const ExtractPlan& plan,
                    std::vector<PlannedMember>& members, QString& error) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0 || count > limits.maxMembers) {
    error = QStringLiteral("The archive has too many members (%1; at most %2 are accepted).")
                .arg(count)
                .arg(limits.maxMembers);
    return false;
  }
  QSet<QString> seen;
  std::uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      error = QStringLiteral("The archive is damaged: %1").arg(ArchiveErrorText(za));
      return false;
    }
    error = MemberProblem(za, i, st, limits, total);
    if (!error.isEmpty()) return false;
    const QString name = QString::fromUtf8(st.name);
    QString fileName = name;
    if (plan.fileName) {
      fileName = plan.fileName(name);
      if (!IsPlainName(fileName)) {
        error = QStringLiteral("The archive member \"%1\" cannot be written.").arg(Printable(name));
        return false;
      }
    }
    const QString key = fileName.toCaseFolded();
    if (seen.contains(key)) {
      error = QStringLiteral("The archive holds the member \"%1\" twice.").arg(Printable(name));
      return false;
    }
    seen.insert(key);
    members.push_back({i, name, fileName, QFile::encodeName(fileName), FactsOf(st, Printable(name))});
  }
  return true;
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The second half: members written into the folder open as dir, never following a link that
// lies there, with a note of every file made so that a refused archive leaves none behind.
class Unpacker {
 public:
  explicit Unpacker(int dir) : dir_(dir) {}

  // Writes one member with the reader given; empty when it is complete, else what went wrong.
  QString Unpack(zip_t* reader, const PlannedMember& m, MemberCopier& copier) {
    const QString& shown = m.facts.shown;
    if (::unlinkat(dir_, m.fileName.constData(), 0) != 0 && errno != ENOENT)
      return QStringLiteral("\"%1\" cannot be replaced: %2").arg(shown, ErrnoText());
    const int out = ::openat(dir_, m.fileName.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) return QStringLiteral("\"%1\" cannot be written: %2").arg(shown, ErrnoText());
    {
      const std::lock_guard lock(writtenLock_);
      written_.push_back(&m);
    }
    QString problem = copier.Copy(reader, m.facts, out);
    if (::close(out) != 0 && problem.isEmpty())
      problem = QStringLiteral("\"%1\" cannot be written: %2").arg(shown, ErrnoText());
    return problem;
  }

  // Unpacks members on up to threads workers at once: this thread with reader, each helper
  // with a reader of its own from openAnother (a helper that gets none leaves its share to the
  // others). written runs for each complete member; the first problem stops them all and is
  // returned.
  QString UnpackAll(const std::vector<const PlannedMember*>& members, unsigned threads,
                    zip_t* reader, const std::function<zip_t*()>& openAnother,
                    const std::function<void(const QString&)>& written) {
    QString firstProblem;
    std::mutex problemLock;
    RunWorkers(members.size(), threads, [&](WorkQueue& queue, unsigned worker) {
      zip_t* own = worker == 0 ? reader : openAnother();
      if (!own) return;
      MemberCopier copier;
      for (std::size_t k; queue.Next(k);) {
        QString problem = Unpack(own, *members[k], copier);
        if (problem.isEmpty() && written) written(members[k]->targetName);
        if (!problem.isEmpty()) {
          const std::lock_guard lock(problemLock);
          if (!queue.Stopped()) firstProblem = std::move(problem);
          queue.Stop();
        }
      }
      if (worker != 0) zip_discard(own);
    });
    return firstProblem;
  }

  // The copier for the members unpacked on the calling thread.
  MemberCopier& FirstCopier() { return firstCopier_; }

  // Removes every file this unpacker made.
  void RemoveWritten() {
    for (const PlannedMember* m : written_) ::unlinkat(dir_, m->fileName.constData(), 0);
  }

 private:
  const int dir_;
  std::vector<const PlannedMember*> written_;
  std::mutex writtenLock_;
  MemberCopier firstCopier_;
};

}  // namespace

int ZipReader::ExtractAll(const QString& folder, const ExtractLimits& limits,
                          const ExtractPlan& plan) {
  error_.clear();
  if (!IsOpen()) {
    error_ = QStringLiteral("No archive is open.");
    return -1;
  }
  zip_t* za = state_->za;
  std::vector<PlannedMember> members;
  if (!PlanExtraction(za, limits, plan, members, error_)) return -1;

  const int dir = ::open(QFile::encodeName(folder).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    error_ = QStringLiteral("The folder \"%1\" cannot be opened: %2").arg(folder, ErrnoText());
    return -1;
  }
  Unpacker unpacker(dir);
  auto fail = [&](const QString& text) {
    unpacker.RemoveWritten();
    ::close(dir);
    error_ = text;
    return -1;
  };
  // The members asked for first, on this thread.
  std::vector<const PlannedMember*> rest;
  for (const PlannedMember& m : members) {
    if (!plan.first || !plan.first(m.targetName)) {
      rest.push_back(&m);
      continue;
    }
    const QString problem = unpacker.Unpack(za, m, unpacker.FirstCopier());
    if (!problem.isEmpty()) return fail(problem);
  }
  if (plan.afterFirst && !plan.afterFirst()) return fail(plan.stopText);
  if (plan.early)
    std::stable_partition(rest.begin(), rest.end(),
                          [&](const PlannedMember* m) { return plan.early(m->targetName); });

  // The rest, on as many threads as asked; the first problem stops them all.
  const QString problem = unpacker.UnpackAll(
      rest, plan.threads, za, [this] { return state_->OpenAnother(); }, plan.written);
  if (!problem.isEmpty()) return fail(problem);
  ::close(dir);
  return static_cast<int>(members.size());
}

// ---------------------------------------------------------------------------------------------
// ZipWriter

struct ZipWriter::State {
  zip_t* za = nullptr;
  QString target;
  QString temporary;  // the archive as written, renamed over target once it is on the disk
  int added = 0;
  ~State() {
    if (za) zip_discard(za);
    if (!temporary.isEmpty()) QFile::remove(temporary);
  }
};

namespace {
std::atomic<int> gTemporaryOwner{0};
}  // namespace

void SetTemporaryArchiveOwner(int owner) { gTemporaryOwner = owner; }

QString TemporaryArchiveName(const QString& targetFileName) {
  // The target's name keeps the file recognisable; it is cut so the whole name stays within
  // the 255 bytes a file name may have.
  QString base = targetFileName;
  while (base.toUtf8().size() > 150) base.chop(1);
  return QStringLiteral(".~Trinkora%1-%2.part").arg(gTemporaryOwner.load()).arg(base);
}

QString TemporaryCopyStem(const QString& targetFileName) {
  return TemporaryArchiveName(targetFileName) + QLatin1Char('.');
}

std::optional<int> TemporaryArchiveOwner(const QString& fileName) {
  // libzip writes "<name>.XXXXXX" first and renames it to "<name>"; a kill may leave either.
  static const QRegularExpression pattern(
      QStringLiteral("^\\.~Trinkora(\\d{1,4})-.+\\.part(?:\\.[A-Za-z0-9]{6})?$"));
  const auto match = pattern.match(fileName);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toInt();
}

int RemoveLeftoverTemporaryArchives(const QString& folder,
                                    const std::function<bool(int owner)>& ownerRunning) {
  int removed = 0;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    const auto owner = TemporaryArchiveOwner(entry.fileName());
    if (!owner || (ownerRunning && ownerRunning(*owner))) continue;
    if (QFile::remove(entry.filePath())) ++removed;
  }
  return removed;
}

ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() = default;

bool ZipWriter::CreateArchive(const QString& path) {
  state_.reset();
  error_.clear();
  if (path.isEmpty() || QFileInfo(path).isDir()) {
    error_ = QStringLiteral("\"%1\" cannot be an archive file.").arg(path);
    return false;
  }
  // The archive is written under a temporary name of the program's own beside the target, flushed
  // to the disk and only then renamed over the target; until then the target is untouched. A
  // kill in between leaves only the temporary file, which a later start removes.
  const QFileInfo target(path);
  const QString temporary = target.absoluteDir().filePath(TemporaryArchiveName(target.fileName()));
  QFile::remove(temporary);
  int code = 0;
  zip_t* za =
      zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    error_ = QStringLiteral("\"%1\" cannot be created: %2").arg(path, LibzipText(&error));
    zip_error_fini(&error);
    return false;
  }
  state_ = std::make_unique<State>();
  state_->za = za;
  state_->target = target.absoluteFilePath();
  state_->temporary = temporary;
  return true;
}

bool ZipWriter::AddFiles(const QString& folder,
                         const std::function<bool(const QString& fileName)>& include) {
  error_.clear();
  if (!state_ || !state_->za) {
    error_ = QStringLiteral("No archive is being written.");
    return false;
  }
  QDir dir(folder);
  if (!dir.exists()) {
    error_ = QStringLiteral("The folder \"%1\" does not exist.").arg(folder);
    return false;
  }
  const QFileInfoList files =
      dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
  // Temporary archives (this one's, or a save's of another copy) lie beside their targets only.
  const bool besideTarget = dir.absolutePath() == QFileInfo(state_->target).absolutePath();
  for (const QFileInfo& info : files) {
    if (info.absoluteFilePath() == state_->target ||
        (besideTarget && TemporaryArchiveOwner(info.fileName())) ||
        (include && !include(info.fileName())))
      continue;
    const QString path = info.absoluteFilePath();
    zip_source_t* source = zip_source_file(state_->za, QFile::encodeName(path).constData(), 0, 0);
    if (!source) {
      error_ = QStringLiteral("\"%1\" cannot be added: %2").arg(path, ArchiveErrorText(state_->za));
      return false;
    }
    const zip_int64_t index = zip_file_add(state_->za, info.fileName().toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      error_ = QStringLiteral("\"%1\" cannot be added: %2").arg(path, ArchiveErrorText(state_->za));
      return false;
    }
    const bool store = AlreadyCompressed(path);
    zip_set_file_compression(state_->za, static_cast<zip_uint64_t>(index),
                             store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 6);
    ++state_->added;
  }
  return true;
}

bool ZipWriter::WriteAndClose() {
  error_.clear();
  if (!state_ || !state_->za) {
    error_ = QStringLiteral("No archive is being written.");
    return false;
  }
  if (state_->added == 0) {
    // libzip would delete the target for an archive without members.
    error_ = QStringLiteral("There is nothing to put into \"%1\".").arg(state_->target);
    return false;
  }
  if (zip_close(state_->za) != 0) {
    error_ = QStringLiteral("\"%1\" could not be written: %2")
                 .arg(state_->target, ArchiveErrorText(state_->za));
    return false;  // the State's destructor discards the archive; the target is unchanged
  }
  state_->za = nullptr;
  // On the disk before it replaces the old file, so a power cut cannot leave an empty document
  // where a good one was.
  if (!files::SyncPath(state_->temporary)) {
    error_ = QStringLiteral("\"%1\" could not be written: %2")
                 .arg(state_->target, files::SystemErrorText());
    state_.reset();
    return false;
  }
  if (::rename(QFile::encodeName(state_->temporary).constData(),
               QFile::encodeName(state_->target).constData()) != 0) {
    error_ = QStringLiteral("\"%1\" could not be replaced: %2")
                 .arg(state_->target, files::SystemErrorText());
    state_.reset();
    return false;
  }
  state_->temporary.clear();
  files::SyncFolder(QFileInfo(state_->target).absolutePath());
  state_.reset();
  return true;
}

bool PackFolder(const QString& folder, const QString& path, QString* error,
                const std::function<bool(const QString& fileName)>& include) {
  ZipWriter writer;
  const bool ok =
      writer.CreateArchive(path) && writer.AddFiles(folder, include) && writer.WriteAndClose();
  if (!ok && error) *error = writer.ErrorText();
  return ok;
}

}  // namespace trinkora::archive
