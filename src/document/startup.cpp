/*
 * Prepares a run before the document opens. It sets up the settings and instance folders and the
 * instance slot, picks the document named on the command line or falls back to the last ornament,
 * and clears temporary save archives left by earlier runs. PrepareFolders must run first, because
 * it builds the StartupPlan whose folders the later steps read. TakeCommandLineDocument then fills
 * ornamentFileToLoad, and ChooseLastOrnament fills it only when it is still empty. A command-line
 * document outside the ornaments folder is copied in under a free name, and an existing file with
 * the same bytes is reused.
 */
#include "document/startup.h"

#include "common/file_utils.h"
#include "document/save_places.h"
#include "platform/archive/zip_archive.h"
#include "platform/files/regular_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace trinkora {

namespace {

// Compares in 64 KiB chunks; a file that cannot be opened counts as different, and differing sizes
// end the check before any read.
bool SameContent(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
  if (fa.size() != fb.size()) return false;
  while (!fa.atEnd()) {
    if (fa.read(1 << 16) != fb.read(1 << 16)) return false;
  }
  return true;
}

// An ornament document is a ZIP archive; anything else is refused before it is copied.
bool LooksLikeDocument(const QString& path) {
  QFile file;
  // The first four bytes must be the ZIP local file header signature; a short or unreadable file
  // fails.
  return files::OpenRegularFile(file, path) && file.read(4) == QByteArray("PK\x03\x04", 4);
}

bool HoldsTemporaryArchive(const QString& folder) {
  const QStringList names =
      QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return std::any_of(names.begin(), names.end(), [](const QString& name) {
    return archive::TemporaryArchiveOwner(name).has_value();
  });
}

// Canonical paths resolve links and relative parts, and a path that does not exist yields an empty
// path and so false. The trailing slash stops a sibling such as Ornaments2 from matching
// Ornaments.
bool IsInside(const QString& path, const QString& folder) {
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  const QString canonicalPath = QFileInfo(path).canonicalFilePath();
  return !canonicalFolder.isEmpty() && canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

}  // namespace

bool IsDeveloperMode(const QString& programPath) {
  return QFileInfo(programPath).completeBaseName() != QLatin1String(kProductName);
}

QString VersionText() {
  return QStringLiteral("Version %1.%2.%3")
      .arg(TRINKORA_VERSION_MAJOR)
      .arg(TRINKORA_VERSION_MINOR)
      .arg(TRINKORA_VERSION_PATCH);
}

QString FormatVersionInfo(bool deviceReady) {
  return QStringLiteral("Trinkora\r\n") + VersionText() + QStringLiteral("\r\n") +
         (deviceReady ? QStringLiteral("3D preview: software renderer")
                      : QStringLiteral("(DirectX Not Working)"));
}

QString CommandLineArgument(const QStringList& arguments) {
  // The path is the first argument after the program. Quotes are stripped only when both ends
  // carry one, so a lone quote stays.
  if (arguments.size() < 2) return {};
  QString path = arguments.at(1);
  if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
    path = path.mid(1, path.size() - 2);
  return path;
}

std::optional<StartupPlan> PrepareFolders(const QString& userDataFolder,
                                          const QString& documentsFolder,
                                          desktop::Prompts& prompts, QString& error) {
  if (userDataFolder.isEmpty() || !QDir().mkpath(userDataFolder)) {
    error = QStringLiteral("Trinkora cannot create its settings folder:\r\n") + userDataFolder;
    return std::nullopt;
  }
  StartupPlan plan;
  // The slot number is passed to the folders, the temporary-archive owner and the save record
  // below; when no slot is free, start-up ends.
  plan.slot = InstanceSlot::Acquire(userDataFolder);
  if (!plan.slot) {
    error = QStringLiteral("Trinkora cannot start another copy: too many copies are running.");
    return std::nullopt;
  }
  plan.folders = MakeAppFolders(userDataFolder, documentsFolder, plan.slot->Number());
  archive::SetTemporaryArchiveOwner(plan.slot->Number());
  SetSavePlacesRecord(plan.folders.DataFile(QLatin1String(kSavePlacesFile)));
  const AppFolders& f = plan.folders;

  // The lock of this number was free, so a folder of it was left by a run that did not end.
  if (FolderExists(f.InstanceFolder)) {
    const auto answer =
        prompts.Msg(QStringLiteral("Do you want to reload then last ornament you were working on?"),
                    desktop::Buttons::YesNo, QStringLiteral("Load Last Ornament?"));
    if (answer == desktop::Answer::No) plan.loadLast = false;
    // The old folder is deleted either way; only the answer No stops LastOrnament.orn from
    // loading, later in ChooseLastOrnament.
    DeleteFolder(f.InstanceFolder, false, prompts);
  }
  QDir().mkpath(f.InstanceFolder);
  QDir().mkpath(f.OrnamentsFolder);
  return plan;
}

QString FreeDocumentPath(const QString& folder, const QString& title, const QString& source) {
  const QDir dir(folder);
  QString path = dir.filePath(title + QStringLiteral(".orn"));
  // For title "Star" the candidates are Star.orn, Star (2).orn, Star (3).orn and so on; the first
  // that is missing, or that already holds the same bytes as source, is returned.
  for (int n = 2; QFileInfo::exists(path) && !SameContent(path, source); ++n)
    path = dir.filePath(QStringLiteral("%1 (%2).orn").arg(title).arg(n));
  return path;
}

void TakeCommandLineDocument(StartupPlan& plan, const QString& argument,
                             desktop::Prompts& prompts) {
  plan.ornamentFileToLoad.clear();
  // A file that is not there (or empty, or a folder) is passed over in silence: the
  // document falls to LastOrnament.orn or the stock picture.
  if (argument.isEmpty() || !FileExists(argument)) return;
  if (!LooksLikeDocument(argument)) {
    prompts.Msg(QStringLiteral("This file is not a Trinkora ornament:\r\n") + argument,
                desktop::Buttons::OK, QStringLiteral("Open Ornament"));
    return;
  }
  plan.commandLineTitle = ShorteerKeepCase(argument);
  // A document already inside the ornaments folder is opened in place rather than copied.
  if (IsInside(argument, plan.folders.OrnamentsFolder)) {
    plan.ornamentFileToLoad = argument;
    return;
  }
  const QString copy =
      FreeDocumentPath(plan.folders.OrnamentsFolder, plan.commandLineTitle, argument);
  // An existing file at copy already has the same content as argument, so it is reused without
  // copying.
  if (!QFileInfo::exists(copy) && !QFile::copy(argument, copy)) {
    // Without a copy the document still opens from where it lies.
    plan.ornamentFileToLoad = argument;
    return;
  }
  plan.ornamentFileToLoad = copy;
}

void ChooseLastOrnament(StartupPlan& plan) {
  if (!plan.ornamentFileToLoad.isEmpty()) return;
  const QString last = plan.folders.DataFile(QStringLiteral("LastOrnament.orn"));
  // Declining the reload deletes the file, so the FileExists test below fails and no last ornament
  // is chosen.
  if (!plan.loadLast) QFile::remove(last);
  if (FileExists(last)) plan.ornamentFileToLoad = last;
}

QString SetAsideUnopenedDocument(const QString& path, const QString& folder) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  // The time uses dots instead of colons so that the name is a valid file name; a clash within the
  // same second adds (2), (3) and so on.
  const QString name =
      QFileInfo(path).completeBaseName() + QStringLiteral(" (could not be opened ") +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")) +
      QLatin1Char(')');
  const QDir dir(folder);
  QString target = dir.filePath(name + QStringLiteral(".orn"));
  for (int n = 2; QFileInfo::exists(target); ++n)
    target = dir.filePath(QStringLiteral("%1 (%2).orn").arg(name).arg(n));
  // Returns the new path, or empty when the folder could not be made or the rename failed; the
  // file then stays where it was.
  return QFile::rename(path, target) ? target : QString();
}

void RemoveLeftoverSaves(const AppFolders& folders, const QStringList& moreFolders) {
  QStringList places{folders.DataFolder, folders.OrnamentsFolder, folders.FilesFolder};
  for (const QString& folder : moreFolders)
    if (!folder.isEmpty() && !places.contains(folder)) places << folder;
  // An owner counts as running only when it is a positive slot number, is not this copy, and its
  // slot lock is still held.
  const auto running = [&folders](int owner) {
    return owner > 0 && owner != folders.InstanceNumber &&
           InstanceSlot::IsHeld(folders.DataFolder, owner);
  };
  const QString record = folders.DataFile(QLatin1String(kSavePlacesFile));
  const QStringList saved = ReadSavePlaces(record);
  for (const QString& folder : saved)
    if (!places.contains(folder)) places << folder;
  for (const QString& folder : places)
    if (!folder.isEmpty()) archive::RemoveLeftoverTemporaryArchives(folder, running);
  // A noted folder stays noted only while a save of a running copy may still be under way.
  QStringList keep;
  for (const QString& folder : saved)
    if (HoldsTemporaryArchive(folder)) keep << folder;
  // The record is rewritten only when a folder was dropped, for example when saved held three
  // folders and one of them no longer holds a temporary archive.
  if (keep != saved) WriteSavePlaces(record, keep);
}

}  // namespace trinkora
