#include "session/last_ornament.h"

#include "common/file_utils.h"
#include "common/instance_slot.h"
#include "common/text_files.h"
#include "document/ornament_file.h"
#include "session/shutdown.h"
#include "platform/archive/zip_archive.h"
#include "platform/files/file_copy.h"
#include "platform/files/regular_file.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trinkora {

namespace {

constexpr const char* kExitNoteFile = "ExitUnderWay.txt";

QString KeptListFile(const AppFolders& folders) {
  return folders.DataFile(QLatin1String(kKeptOrnamentsFile));
}

// The list of one running copy, written without the turn (a start keeps a killed exit's work
// before it may have one); only that copy writes it, and the turn's holder takes it into the
// shared list once that copy is no longer running (or is the holder).
QString CopysListFile(const AppFolders& folders, int number) {
  return folders.DataFile(QStringLiteral("KeptOrnaments-%1.txt").arg(number));
}

// A file the kept list may name: a regular file (no link) lying in the ornaments or the data
// folder, where only the program keeps autosaves. A list edited to name anything else (a file
// elsewhere, a named pipe) is not followed.
bool IsKeptFile(const AppFolders& folders, const QString& path) {
  const QFileInfo file(path);
  if (!file.isAbsolute() || file.isSymLink() || !file.isFile()) return false;
  const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
  if (parent.isEmpty()) return false;
  for (const QString& folder : {folders.OrnamentsFolder, folders.DataFolder})
    if (!folder.isEmpty() && QFileInfo(folder).canonicalFilePath() == parent) return true;
  return false;
}

QStringList ReadListFile(const QString& file) {
  const auto text = ReadTextFile(file);
  return text ? text->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

bool WriteListFile(const QString& file, const QStringList& list) {
  if (list.isEmpty()) return !QFileInfo::exists(file) || QFile::remove(file);
  return WriteTextFileAtomic(file, list.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QStringList ReadKeptList(const AppFolders& folders) { return ReadListFile(KeptListFile(folders)); }

bool WriteKeptList(const AppFolders& folders, const QStringList& list) {
  return WriteListFile(KeptListFile(folders), list);
}

// The copies' own lists lying in the data folder, by copy number.
QMap<int, QString> CopysListFiles(const AppFolders& folders) {
  static const QRegularExpression name(QStringLiteral("^KeptOrnaments-(\\d+)\\.txt$"));
  QMap<int, QString> lists;
  for (const QString& file : QDir(folders.DataFolder).entryList({"KeptOrnaments-*.txt"}, QDir::Files)) {
    const auto match = name.match(file);
    if (match.hasMatch()) lists.insert(match.captured(1).toInt(), folders.DataFile(file));
  }
  return lists;
}

// Whether the turn's holder may take copy number's list (or its left-over temporary files):
// that copy is this one, or no longer running.
bool ListIsFree(const AppFolders& folders, int number) {
  return number == folders.InstanceNumber || !InstanceSlot::IsHeld(folders.DataFolder, number);
}

// In the turn: the lists of copies no longer running (and this copy's own) go into the shared
// list, which is written before they go (a start killed in between lists a file twice, and
// the copy is dropped when it is offered).
void TakeCopysLists(const AppFolders& folders) {
  const QMap<int, QString> lists = CopysListFiles(folders);
  QStringList shared = ReadKeptList(folders);
  QStringList taken;
  for (auto it = lists.begin(); it != lists.end(); ++it) {
    if (!ListIsFree(folders, it.key())) continue;
    for (const QString& file : ReadListFile(it.value()))
      if (!shared.contains(file)) shared << file;
    taken << it.value();
  }
  if (taken.isEmpty() || (shared != ReadKeptList(folders) && !WriteKeptList(folders, shared)))
    return;
  for (const QString& file : taken) QFile::remove(file);
}

// The temporary files a list or the mark was being written to when its writer was killed
// (WriteTextFileAtomic names them ".<name>.new-<random>"); a copy's own list's only once that
// copy is no longer running. Removed only in the turn, in which no one writes the shared ones.
QStringList LeftoverListFiles(const AppFolders& folders) {
  static const QRegularExpression name(
      QStringLiteral("^\\.(?:LastOrnamentMark|KeptOrnaments(?:-(\\d+))?)\\.txt\\.new-"));
  QStringList left;
  const QStringList entries =
      QDir(folders.DataFolder).entryList({".*.txt.new-*"}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& file : entries) {
    const auto match = name.match(file);
    if (match.hasMatch() &&
        (match.captured(1).isEmpty() || ListIsFree(folders, match.captured(1).toInt())))
      left << folders.DataFile(file);
  }
  return left;
}

// Places work under a free kept name in the ornaments folder, else in the data folder (whose
// reset keeps such names), listing it in list before place(target) puts it there: a start or
// an exit killed in between leaves it offered (a listed name that never came is passed over).
// The new path; empty when neither folder took it.
QString KeepListed(const AppFolders& folders, const QString& list,
                   const std::function<bool(const QString& target)>& place) {
  for (const QString& parent : {folders.OrnamentsFolder, folders.DataFolder}) {
    if (parent.isEmpty() || !QDir().mkpath(parent)) continue;
    const QString target = FreeKeptName(parent);
    const QStringList listed = ReadListFile(list);
    if (!WriteListFile(list, QStringList(listed) << target)) continue;
    if (place(target)) return target;
    WriteListFile(list, listed);
  }
  return {};
}

QString FormatMark(const AutosaveMark& mark) {
  return QStringLiteral("Changed=%1\nNeverSaved=%2\nAutosave=%3\n")
      .arg(mark.changed ? 1 : 0)
      .arg(mark.neverSaved ? 1 : 0)
      .arg(mark.id);
}

// A mark as its writer writes it: the three lines, each once, with their values; anything else
// is damaged.
AutosaveMark ParseMark(const std::optional<QString>& text) {
  AutosaveMark mark;
  int seen = 0;
  const auto flag = [&](const QString& value, bool& field, int bit) {
    if (value != QLatin1String("0") && value != QLatin1String("1")) return false;
    field = value == QLatin1String("1");
    seen |= bit;
    return true;
  };
  bool good = text.has_value();
  for (const QString& line : text ? text->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList()) {
    const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
    const QString value = line.section(QLatin1Char('='), 1).trimmed();
    if (key == QLatin1String("Changed")) good = good && !(seen & 1) && flag(value, mark.changed, 1);
    else if (key == QLatin1String("NeverSaved"))
      good = good && !(seen & 2) && flag(value, mark.neverSaved, 2);
    else if (key == QLatin1String("Autosave")) {
      good = good && !(seen & 4) && !value.isEmpty();
      mark.id = value;
      seen |= 4;
    } else {
      good = false;
    }
  }
  if (!good || seen != 7) return AutosaveMark{.id = {}, .damaged = true};
  return mark;
}

// What a file name holds: nothing (nullopt), or whether it could be read as a mark.
std::optional<AutosaveMark> ReadMarkFile(const QString& path) {
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT)
    return std::nullopt;
  return ParseMark(ReadTextFile(path, 4096));
}

QString ExitNoteFile(const AppFolders& folders) {
  return folders.InstanceFolder + QLatin1Char('/') + QLatin1String(kExitNoteFile);
}

constexpr QLatin1StringView kCompleteLine("Complete=1");
constexpr QLatin1StringView kRecordKey("Record=");

QString FormatExitNote(const AutosaveMark& mark, const std::vector<RecordMember>& records,
                       bool complete) {
  QString text = FormatMark(mark);
  if (complete) text += kCompleteLine + QLatin1Char('\n');
  for (const RecordMember& record : records)
    text += kRecordKey + record.name + QLatin1Char(' ') +
            QString::fromLatin1(record.bytes.toBase64()) + QLatin1Char('\n');
  return text;
}

// Written where it lies, with no temporary file renamed over it: from the moment the exit
// writes anything at all, the name is there.
bool WriteInPlace(const QString& path, const QByteArray& bytes) {
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return ::close(fd) == 0 && done == bytes.size();
}

struct ExitNote {
  AutosaveMark mark;
  bool complete = false;  // the document in the instance folder is complete
  std::vector<RecordMember> records;
};

// A record line of the note: a record's own name and its bytes; nullopt for anything else.
std::optional<RecordMember> ParseRecord(const QString& line) {
  const QString name = line.mid(kRecordKey.size()).section(QLatin1Char(' '), 0, 0);
  const auto bytes = QByteArray::fromBase64Encoding(
      line.section(QLatin1Char(' '), 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!IsOrnamentMember(name) || name.contains(QLatin1Char('/')) || !bytes) return std::nullopt;
  return RecordMember{name, *bytes};
}

// The note of an exit under way in the instance folder; nullopt when there is none. One that
// cannot be read counts as an exit under way whose folder may not be complete, and whose
// records are not known.
std::optional<ExitNote> ReadExitNote(const AppFolders& folders) {
  const QString path = ExitNoteFile(folders);
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT)
    return std::nullopt;
  std::optional<QString> text = ReadTextFile(path);
  ExitNote note;
  bool recordsGood = true;
  if (text) {
    QStringList lines = text->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    note.complete = lines.removeAll(kCompleteLine) == 1;
    for (const QString& line : lines) {
      if (!line.startsWith(kRecordKey)) continue;
      const auto record = ParseRecord(line);
      if (record) note.records.push_back(*record);
      recordsGood = recordsGood && record.has_value();
    }
    lines.removeIf([](const QString& line) { return line.startsWith(kRecordKey); });
    text = lines.join(QLatin1Char('\n'));
  }
  note.mark = ParseMark(text);
  if (note.mark.damaged || !recordsGood) {
    note.complete = false;
    note.records.clear();
  }
  return note;
}

// The complete temporary archive a killed exit left of LastOrnament.orn (libzip names it so
// only once it has written it whole), moved under a kept name; empty when there is none.
QString KeepExitArchive(const AppFolders& folders) {
  const QString part =
      folders.DataFile(archive::TemporaryArchiveName(QLatin1String(kLastOrnamentFile)));
  if (!QFileInfo(part).isFile() || QFileInfo(part).isSymLink()) return {};
  archive::ZipReader reader;
  if (!reader.OpenArchive(part) || reader.MemberNames().isEmpty()) return {};
  return KeepListed(folders, CopysListFile(folders, folders.InstanceNumber),
                    [&](const QString& target) { return MoveFileWhole(part, target); });
}

// The document a killed exit was writing in the instance folder, its records written again
// from its note, packed under a kept name: listed in this copy's own list first, so that a
// start killed while it packs leaves it offered (a listed name that never came is passed
// over). Only a folder whose records read as a document is packed.
QString PackExitFolder(const AppFolders& folders, const ExitNote& note) {
  const QString folder = folders.InstanceFolder;
  if (!note.complete && note.records.empty()) return {};
  if (!WriteOrnamentRecords(folder, note.records) || !ReadOrnamentFolder(folder)) return {};
  return KeepListed(folders, CopysListFile(folders, folders.InstanceNumber),
                    [&](const QString& target) { return PackOrnament(folder, target); });
}

}  // namespace

QString LastOrnamentFile(const AppFolders& folders) {
  return folders.DataFile(QLatin1String(kLastOrnamentFile));
}

std::optional<AutosaveMark> ReadAutosaveMark(const AppFolders& folders) {
  return ReadMarkFile(folders.DataFile(QLatin1String(kAutosaveMarkFile)));
}

bool WriteAutosaveMark(const AppFolders& folders, const AutosaveMark& mark) {
  return WriteTextFileAtomic(folders.DataFile(QLatin1String(kAutosaveMarkFile)), FormatMark(mark));
}

bool WriteExitNote(const AppFolders& folders, const AutosaveMark& mark,
                   const std::vector<RecordMember>& records, bool complete) {
  const QByteArray text = FormatExitNote(mark, records, complete).toUtf8();
  return complete ? WriteFileAtomic(ExitNoteFile(folders), text)
                  : WriteInPlace(ExitNoteFile(folders), text);
}

void RemoveExitNote(const AppFolders& folders) { QFile::remove(ExitNoteFile(folders)); }

bool MoveFileWhole(const QString& file, const QString& target) {
  const QByteArray from = QFile::encodeName(file);
  const QByteArray to = QFile::encodeName(target);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno == EINVAL || errno == ENOSYS) {  // no such rename here: a second name, then the first goes
    if (::link(from.constData(), to.constData()) == 0) {
      ::unlink(from.constData());
      return true;
    }
    if (errno != EXDEV) return false;
  } else if (errno != EXDEV) {
    return false;
  }
  // Another file system: a whole copy under a temporary name of the program's own (which the
  // next start removes if this is killed meanwhile) takes the name only once complete.
  QFile source;
  if (!files::OpenRegularFile(source, file) ||
      !files::CopyToNewFile(source.handle(), target, nullptr,
                            archive::TemporaryCopyStem(QFileInfo(target).fileName())))
    return false;
  source.close();
  QFile::remove(file);  // should it stay, the work is only there twice
  return true;
}

QString FreeKeptName(const QString& folder) {
  const QString name =
      QLatin1String(kUnsavedWorkPrefix) +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  const QDir dir(folder);
  QString target = dir.filePath(name + QStringLiteral(".orn"));
  for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
    target = dir.filePath(QStringLiteral("%1 (%2).orn").arg(name).arg(n));
  return target;
}

void RemoveAutosaveMark(const AppFolders& folders) {
  QFile::remove(folders.DataFile(QLatin1String(kAutosaveMarkFile)));
}

QString NewAutosaveId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

AutosaveTurn::AutosaveTurn(const QString& dataFolder, int waitMs) {
  // The data folder itself is the lock: no file to create, leave behind or reset.
  fd_ = ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  const QDeadlineTimer deadline(waitMs);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    QThread::msleep(10);
  }
}

AutosaveTurn::~AutosaveTurn() {
  if (fd_ >= 0) ::close(fd_);  // closing the folder ends the lock
}

bool KeepUnsavedAutosave(const AppFolders& folders, const QString& takenOver, QString* keptAs) {
  if (keptAs) keptAs->clear();
  const QString last = LastOrnamentFile(folders);
  if (!QFileInfo::exists(last)) return true;
  const auto mark = ReadAutosaveMark(folders);
  if (!mark || !mark->Unsaved() || (!takenOver.isEmpty() && mark->id == takenOver)) return true;
  const QString kept = KeepListed(folders, KeptListFile(folders),
                                  [&](const QString& target) { return MoveFileWhole(last, target); });
  if (kept.isEmpty()) return false;
  RemoveAutosaveMark(folders);
  if (keptAs) *keptAs = kept;
  return true;
}

bool SaveAutosave(const AppFolders& folders, const QString& takenOver, const AutosaveMark& mark,
                  const std::function<bool(const AutosaveSteps& steps)>& save) {
  const AutosaveTurn turn(folders.DataFolder);
  // Unsaved work is noted in the instance folder from the save's first write until the archive
  // and its mark are in place, with the records the save writes, and the note says once the
  // document is complete there: an exit killed on the way leaves the next start the document
  // (the complete temporary archive, or the folder with its records written again).
  std::vector<RecordMember> noted;
  AutosaveSteps steps;
  steps.beforeWrite = [&](const std::vector<RecordMember>& records) {
    noted = records;
    return !mark.Unsaved() || WriteExitNote(folders, mark, noted, false);
  };
  steps.beforePack = [&]() -> QString {
    if (mark.Unsaved() && !WriteExitNote(folders, mark, noted, true))
      return QStringLiteral("A note of the exit cannot be written beside it.");
    // Only now that this document is whole may another autosave's unsaved work leave its
    // place: killed before, the exit leaves it where it was.
    if (!KeepUnsavedAutosave(folders, takenOver))
      return QStringLiteral("The unsaved ornament it holds now cannot be kept aside.");
    // A mark that guards work goes first, so no moment has this work in the file unguarded;
    // one that guards nothing follows the archive, so a failed save leaves the old mark with
    // the old archive.
    if (mark.Unsaved() && !WriteAutosaveMark(folders, mark))
      return QStringLiteral("Its mark cannot be written beside it.");
    return {};
  };
  if (!save(steps)) {
    RemoveExitNote(folders);
    return false;
  }
  if (!mark.Unsaved() && !WriteAutosaveMark(folders, mark)) RemoveAutosaveMark(folders);
  RemoveExitNote(folders);
  return true;
}

QStringList KeptOrnaments(const AppFolders& folders) {
  QStringList listed = ReadKeptList(folders);
  for (const QString& list : CopysListFiles(folders)) listed << ReadListFile(list);
  QStringList kept;
  for (const QString& file : listed)
    if (!kept.contains(file) && IsKeptFile(folders, file)) kept << file;
  return kept;
}

QString KeepKilledExit(StartupPlan& plan, desktop::Prompts& prompts) {
  const AppFolders& folders = plan.folders;
  const auto note = ReadExitNote(folders);
  if (!note) return {};
  QString kept = note->complete ? KeepExitArchive(folders) : QString();
  if (kept.isEmpty()) kept = PackExitFolder(folders, *note);
  if (kept.isEmpty()) {
    // A note that cannot be read, or nothing could be written: the files at least leave the
    // name the start clears, and the user is told where.
    const QString folder = KeepInstanceFolder(folders);
    prompts.Msg(QStringLiteral("A Trinkora window ended while it was saving its ornament.\r\n"
                               "Its working files are kept in:\r\n") +
                    QDir::toNativeSeparators(folder),
                desktop::Buttons::OK, QStringLiteral("Exit"), desktop::Icon::Exclamation);
    return {};
  }
  RemoveExitNote(folders);  // kept: a start killed from here on keeps it no second time
  plan.keptAtStart = kept;
  plan.keptAtStartMark = note->mark.id;
  return kept;
}

void KeepEndedCopiesExits(const AppFolders& folders, desktop::Prompts& prompts) {
  static const QRegularExpression instance(QStringLiteral("^Instance(\\d+)$"));
  const QStringList entries =
      QDir(folders.DataFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& entry : entries) {
    const auto match = instance.match(entry);
    if (!match.hasMatch()) continue;
    const int n = match.captured(1).toInt();
    if (n == folders.InstanceNumber || InstanceSlot::IsHeld(folders.DataFolder, n)) continue;
    StartupPlan copy;
    copy.folders = folders;
    copy.folders.InstanceNumber = n;
    copy.folders.InstanceFolder = folders.DataFile(entry);
    copy.folders.WorkFolder = folders.DataFile(QStringLiteral("Work%1").arg(n));
    KeepKilledExit(copy, prompts);
  }
}

namespace {

// The oldest kept file of the list that is still there, not one kept in this start; it and
// whatever is gone leave the list.
QString TakeOldestKept(const AppFolders& folders, const QStringList& notNow) {
  const QStringList list = ReadKeptList(folders);
  QString offered;
  QStringList still;
  for (const QString& kept : list) {
    if (!IsKeptFile(folders, kept)) continue;  // moved or deleted meanwhile, or not ours
    if (offered.isEmpty() && !notNow.contains(kept)) offered = kept;
    else still << kept;
  }
  if (still != list) WriteKeptList(folders, still);
  return offered;
}

}  // namespace

bool SettleAutosaveAtStart(StartupPlan& plan, desktop::Prompts& prompts) {
  if (plan.autosaveSettled) return true;
  const AppFolders& folders = plan.folders;
  const QString last = LastOrnamentFile(folders);
  const QString& toLoad = plan.ornamentFileToLoad;
  const QString& killed = plan.keptAtStart;
  const bool fromCommandLine = !toLoad.isEmpty() && toLoad != last && toLoad != killed;
  const bool declined = !plan.loadLast && !fromCommandLine;
  if (!declined && killed.isEmpty() && plan.keptAtStartMark.isEmpty() &&
      !QFileInfo::exists(KeptListFile(folders)) && CopysListFiles(folders).isEmpty() &&
      LeftoverListFiles(folders).isEmpty()) {
    plan.autosaveSettled = true;  // nothing kept, nothing to keep: no turn to wait for
    return true;
  }
  QString offered;
  {
    // Never waited for before the window is on screen: the window comes back for it.
    const AutosaveTurn turn(folders.DataFolder, 0);
    if (!turn.Held()) return false;
    for (const QString& file : LeftoverListFiles(folders)) QFile::remove(file);
    TakeCopysLists(folders);
    // The mark that guarded what a killed exit had guards nothing more: that is kept now.
    const auto mark = ReadAutosaveMark(folders);
    if (!plan.keptAtStartMark.isEmpty() && mark && mark->id == plan.keptAtStartMark)
      RemoveAutosaveMark(folders);
    if (declined) {
      // "No" means not now: unsaved work is kept as an exit keeps it, and offered later.
      QString kept;
      if (KeepUnsavedAutosave(folders, QString(), &kept) && kept.isEmpty())
        QFile::remove(last);
      if (!kept.isEmpty()) plan.notOfferedNow << kept;
    }
    // What the killed exit had stays listed for a later start, unless it opens now.
    if (!killed.isEmpty() && toLoad == killed) {
      QStringList list = ReadKeptList(folders);
      if (list.removeAll(killed) > 0) WriteKeptList(folders, list);
    } else if (!killed.isEmpty()) {
      plan.notOfferedNow << killed;
    }
    if (!fromCommandLine) offered = TakeOldestKept(folders, plan.notOfferedNow);
  }
  plan.autosaveSettled = true;
  if (offered.isEmpty()) return true;
  const auto answer = prompts.Msg(
      QStringLiteral("An ornament with unsaved work was kept when a Trinkora window "
                     "ended:\r\n") +
          QDir::toNativeSeparators(offered) +
          QStringLiteral("\r\n\r\nDo you want to load it now? It stays there whatever you "
                         "answer."),
      desktop::Buttons::YesNo, QStringLiteral("Load Kept Ornament?"));
  if (answer == desktop::Answer::Yes) plan.ornamentFileToLoad = offered;
  return true;
}

}  // namespace trinkora
