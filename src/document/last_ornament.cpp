/*
 * Keeps unsaved work in the shared autosave from being written over. A small key=value mark file
 * beside LastOrnament.orn says whether the work is held only there. KeepUnsavedAutosave moves such
 * work to a free name and appends that path to a newline-separated kept list. At start-up,
 * OfferKeptOrnament takes the first entry still on disk off the list and asks whether to load it.
 * AutosaveTurn makes running copies take turns with an exclusive flock on the data folder.
 */
#include "document/last_ornament.h"

#include "common/file_utils.h"
#include "common/text_files.h"
#include "document/shutdown.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace trinkora {

namespace {

QString KeptListFile(const AppFolders& folders) {
  return folders.DataFile(QLatin1String(kKeptOrnamentsFile));
}

// Empty lines are dropped, so a trailing newline never yields an empty path; a missing or
// unreadable file reads as an empty list.
QStringList ReadKeptList(const AppFolders& folders) {
  const auto text = ReadTextFile(KeptListFile(folders));
  return text ? text->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

bool WriteKeptList(const AppFolders& folders, const QStringList& list) {
  const QString file = KeptListFile(folders);
  // An empty list removes the file instead of writing an empty one, so the next start's existence
  // check can skip the lock; an already missing file counts as success.
  if (list.isEmpty()) return !QFileInfo::exists(file) || QFile::remove(file);
  return WriteTextFileAtomic(file, list.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Moves file under a free "Unsaved Ornament <date time>.orn" into the ornaments folder, else
// into the data folder (whose reset keeps such names). The new path; empty when neither move
// worked.
QString MoveToKeptName(const QString& file, const AppFolders& folders) {
  const QString name =
      QLatin1String(kUnsavedWorkPrefix) +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  // Tries the ornaments folder first, then the data folder; an empty or uncreatable folder is
  // skipped, and a failed rename falls through to the next one.
  for (const QString& parent : {folders.OrnamentsFolder, folders.DataFolder}) {
    if (parent.isEmpty() || !QDir().mkpath(parent)) continue;
    const QDir dir(parent);
    QString target = dir.filePath(name + QStringLiteral(".orn"));
    // Counts up from 2 until a name is free: when "<name>.orn" and "<name> (2).orn" both exist,
    // the target becomes "<name> (3).orn".
    for (int n = 2; QFileInfo::exists(target); ++n)
      target = dir.filePath(QStringLiteral("%1 (%2).orn").arg(name).arg(n));
    if (QFile::rename(file, target)) return target;
  }
  return {};
}

}  // namespace

QString LastOrnamentFile(const AppFolders& folders) {
  return folders.DataFile(QLatin1String(kLastOrnamentFile));
}

std::optional<AutosaveMark> ReadAutosaveMark(const AppFolders& folders) {
  const auto text = ReadTextFile(folders.DataFile(QLatin1String(kAutosaveMarkFile)), 4096);
  if (!text) return std::nullopt;
  AutosaveMark mark;
  // Unknown keys and lines without '=' are ignored and a missing key keeps its default, so
  // "Changed=true" reads as false: only the exact value 1 sets a flag.
  for (const QString& line : text->split(QLatin1Char('\n'))) {
    const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
    const QString value = line.section(QLatin1Char('='), 1).trimmed();
    if (key == QLatin1String("Changed")) mark.changed = value == QLatin1String("1");
    else if (key == QLatin1String("NeverSaved")) mark.neverSaved = value == QLatin1String("1");
    else if (key == QLatin1String("Autosave")) mark.id = value;
  }
  return mark;
}

bool WriteAutosaveMark(const AppFolders& folders, const AutosaveMark& mark) {
  return WriteTextFileAtomic(folders.DataFile(QLatin1String(kAutosaveMarkFile)),
                             QStringLiteral("Changed=%1\nNeverSaved=%2\nAutosave=%3\n")
                                 .arg(mark.changed ? 1 : 0)
                                 .arg(mark.neverSaved ? 1 : 0)
                                 .arg(mark.id));
}

void RemoveAutosaveMark(const AppFolders& folders) {
  QFile::remove(folders.DataFile(QLatin1String(kAutosaveMarkFile)));
}

QString NewAutosaveId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

AutosaveTurn::AutosaveTurn(const QString& dataFolder, int waitMs) {
  // The data folder itself is the lock: no file to create, leave behind or reset.
  fd_ = ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // When the folder cannot be opened, no turn is taken and fd_ stays negative; the caller goes on
  // without it.
  if (fd_ < 0) return;
  const QDeadlineTimer deadline(waitMs);
  // Polls a non-blocking lock every 10 ms so the wait can end at the deadline; EINTR retries,
  // while any error other than a held lock gives up at once.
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
  // No autosave means nothing to keep: success, with keptAs left empty.
  if (!QFileInfo::exists(last)) return true;
  const auto mark = ReadAutosaveMark(folders);
  // Nothing moves when there is no mark (an older autosave), when the work is held elsewhere too,
  // or when this is the autosave this copy opened.
  if (!mark || !mark->Unsaved() || (!takenOver.isEmpty() && mark->id == takenOver)) return true;
  const QString kept = MoveToKeptName(last, folders);
  // On failure the autosave and its mark stay in place, and the caller must not save over them.
  if (kept.isEmpty()) return false;
  // The mark is dropped only after the move, and the path goes to the end of the list, which keeps
  // it oldest first.
  RemoveAutosaveMark(folders);
  WriteKeptList(folders, ReadKeptList(folders) << kept);
  if (keptAs) *keptAs = kept;
  return true;
}

QStringList KeptOrnaments(const AppFolders& folders) { return ReadKeptList(folders); }

void OfferKeptOrnament(StartupPlan& plan, desktop::Prompts& prompts) {
  const AppFolders& folders = plan.folders;
  const QString last = LastOrnamentFile(folders);
  // A document to load other than the last ornament itself takes precedence, so nothing is offered
  // then.
  if (!plan.ornamentFileToLoad.isEmpty() && plan.ornamentFileToLoad != last) return;
  if (!QFileInfo::exists(KeptListFile(folders))) return;  // nothing kept: no turn to wait for
  QString offered;
  {
    const AutosaveTurn turn(folders.DataFolder);
    const QStringList list = ReadKeptList(folders);
    QStringList still;
    // Offers the first entry still on disk and keeps the later ones that still exist: [A gone, B,
    // C] offers B and leaves [C].
    for (const QString& kept : list) {
      if (!FileExists(kept)) continue;  // moved or deleted by the user meanwhile
      if (offered.isEmpty()) offered = kept;
      else still << kept;
    }
    // Rewritten only when something changed; the offered entry leaves the list whatever the
    // answer.
    if (still != list) WriteKeptList(folders, still);
  }
  if (offered.isEmpty()) return;
  // The turn has already ended at the closing brace, so another copy's exit is not held up while
  // this question waits for an answer.
  const auto answer = prompts.Msg(
      QStringLiteral("An unsaved ornament was kept when a Trinkora window ended, instead of "
                     "being saved over:\r\n") +
          QDir::toNativeSeparators(offered) +
          QStringLiteral("\r\n\r\nDo you want to load it now? It stays there whatever you "
                         "answer."),
      desktop::Buttons::YesNo, QStringLiteral("Load Kept Ornament?"));
  if (answer == desktop::Answer::Yes) plan.ornamentFileToLoad = offered;
}

}  // namespace trinkora
