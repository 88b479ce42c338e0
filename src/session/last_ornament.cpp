#include "session/last_ornament.h"

#include "common/file_utils.h"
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

QStringList ReadKeptList(const AppFolders& folders) {
  const auto text = ReadTextFile(KeptListFile(folders));
  return text ? text->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

bool WriteKeptList(const AppFolders& folders, const QStringList& list) {
  const QString file = KeptListFile(folders);
  if (list.isEmpty()) return !QFileInfo::exists(file) || QFile::remove(file);
  return WriteTextFileAtomic(file, list.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Moves file under a free kept name into the ornaments folder, else into the data folder
// (whose reset keeps such names). The new path; empty when neither move worked.
QString MoveToKeptName(const QString& file, const AppFolders& folders) {
  for (const QString& parent : {folders.OrnamentsFolder, folders.DataFolder}) {
    if (parent.isEmpty() || !QDir().mkpath(parent)) continue;
    const QString target = FreeKeptName(parent);
    if (MoveFileWhole(file, target)) return target;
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
  if (!good || seen != 7) return AutosaveMark{.damaged = true};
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

struct ExitNote {
  AutosaveMark mark;
  bool complete = false;  // the document in the instance folder is complete
};

// The note of an exit under way in the instance folder; nullopt when there is none. One that
// cannot be read counts as an exit under way whose folder may not be complete.
std::optional<ExitNote> ReadExitNote(const AppFolders& folders) {
  const QString path = ExitNoteFile(folders);
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT)
    return std::nullopt;
  std::optional<QString> text = ReadTextFile(path, 4096);
  ExitNote note;
  if (text) {
    QStringList lines = text->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    note.complete = lines.removeAll(QStringLiteral("Complete=1")) == 1;
    text = lines.join(QLatin1Char('\n'));
  }
  note.mark = ParseMark(text);
  note.complete = note.complete && !note.mark.damaged;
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
  return MoveToKeptName(part, folders);
}

// The document an exit left complete in the instance folder, packed under a kept name.
QString PackExitFolder(const AppFolders& folders) {
  for (const QString& parent : {folders.OrnamentsFolder, folders.DataFolder}) {
    if (parent.isEmpty() || !QDir().mkpath(parent)) continue;
    const QString target = FreeKeptName(parent);
    if (PackOrnament(folders.InstanceFolder, target)) return target;
  }
  return {};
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

bool WriteExitNote(const AppFolders& folders, const AutosaveMark& mark, bool complete) {
  return WriteTextFileAtomic(ExitNoteFile(folders),
                             FormatMark(mark) + (complete ? QStringLiteral("Complete=1\n") : QString()));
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
  // Listed before it is moved, so that an exit killed in between leaves it offered (a listed
  // name that never came is passed over).
  QString kept;
  for (const QString& parent : {folders.OrnamentsFolder, folders.DataFolder}) {
    if (parent.isEmpty() || !QDir().mkpath(parent)) continue;
    const QString target = FreeKeptName(parent);
    const QStringList list = ReadKeptList(folders);
    if (!WriteKeptList(folders, QStringList(list) << target)) continue;
    if (MoveFileWhole(last, target)) {
      kept = target;
      break;
    }
    WriteKeptList(folders, list);
  }
  if (kept.isEmpty()) return false;
  RemoveAutosaveMark(folders);
  if (keptAs) *keptAs = kept;
  return true;
}

bool SaveAutosave(const AppFolders& folders, const QString& takenOver, const AutosaveMark& mark,
                  const std::function<bool(const std::function<bool()>& beforePack)>& save) {
  const AutosaveTurn turn(folders.DataFolder);
  // Unsaved work is noted in the instance folder until the archive and its mark are in place,
  // and the note says once the document is complete there: an exit killed on the way leaves
  // the next start the document (or the complete temporary archive, or at least the files).
  if (mark.Unsaved() && !WriteExitNote(folders, mark, false)) return false;
  // A mark that guards work goes first, so no moment has this work in the file unguarded; one
  // that guards nothing follows the archive, so a failed save leaves the old mark with the old
  // archive.
  const auto noteAndMark = [&] {
    return !mark.Unsaved() ||
           (WriteExitNote(folders, mark, true) && WriteAutosaveMark(folders, mark));
  };
  if (!KeepUnsavedAutosave(folders, takenOver) || !save(noteAndMark)) {
    RemoveExitNote(folders);
    return false;
  }
  if (!mark.Unsaved() && !WriteAutosaveMark(folders, mark)) RemoveAutosaveMark(folders);
  RemoveExitNote(folders);
  return true;
}

QStringList KeptOrnaments(const AppFolders& folders) {
  QStringList kept;
  for (const QString& file : ReadKeptList(folders))
    if (IsKeptFile(folders, file)) kept << file;
  return kept;
}

QString KeepKilledExit(StartupPlan& plan, desktop::Prompts& prompts) {
  const AppFolders& folders = plan.folders;
  const auto note = ReadExitNote(folders);
  if (!note) return {};
  QString kept;
  if (note->complete) {
    kept = KeepExitArchive(folders);
    if (kept.isEmpty()) kept = PackExitFolder(folders);
  }
  if (kept.isEmpty()) {
    // Killed before its document was complete in the folder, or nothing could be written:
    // the files at least leave the name the start clears, and the user is told where.
    const QString folder = KeepInstanceFolder(folders);
    prompts.Msg(QStringLiteral("A Trinkora window ended while it was saving its ornament.\r\n"
                               "Its working files are kept in:\r\n") +
                    QDir::toNativeSeparators(folder),
                desktop::Buttons::OK, QStringLiteral("Exit"), desktop::Icon::Exclamation);
    return {};
  }
  plan.keptAtStart = kept;
  plan.keptAtStartMark = note->mark.id;
  return kept;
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
  const bool fromCommandLine = !toLoad.isEmpty() && toLoad != last && toLoad != plan.keptAtStart;
  const bool declined = !plan.loadLast && !fromCommandLine;
  const bool toList = !plan.keptAtStart.isEmpty() && toLoad != plan.keptAtStart;
  if (!declined && !toList && plan.keptAtStartMark.isEmpty() &&
      !QFileInfo::exists(KeptListFile(folders))) {
    plan.autosaveSettled = true;  // nothing kept, nothing to keep: no turn to wait for
    return true;
  }
  QString offered;
  {
    // Never waited for before the window is on screen: the window comes back for it.
    const AutosaveTurn turn(folders.DataFolder, 0);
    if (!turn.Held()) return false;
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
    if (toList) {
      WriteKeptList(folders, ReadKeptList(folders) << plan.keptAtStart);
      plan.notOfferedNow << plan.keptAtStart;
    }
    if (!fromCommandLine) offered = TakeOldestKept(folders, plan.notOfferedNow);
  }
  plan.autosaveSettled = true;
  if (offered.isEmpty()) return true;
  const auto answer = prompts.Msg(
      QStringLiteral("An unsaved ornament was kept when a Trinkora window ended, instead of "
                     "being saved over:\r\n") +
          QDir::toNativeSeparators(offered) +
          QStringLiteral("\r\n\r\nDo you want to load it now? It stays there whatever you "
                         "answer."),
      desktop::Buttons::YesNo, QStringLiteral("Load Kept Ornament?"));
  if (answer == desktop::Answer::Yes) plan.ornamentFileToLoad = offered;
  return true;
}

}  // namespace trinkora
