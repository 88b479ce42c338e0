#include "session/shutdown.h"

#include "common/file_utils.h"
#include "common/instance_slot.h"
#include "common/text_files.h"
#include "session/last_ornament.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace trinkora {

QString KeepInstanceFolder(const AppFolders& folders) {
  const QString name =
      QLatin1String(kUnsavedWorkPrefix) +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  for (const QString& parent : {folders.OrnamentsFolder, folders.DataFolder}) {
    if (parent.isEmpty() || !QDir().mkpath(parent)) continue;
    QString target = QDir(parent).filePath(name);
    for (int n = 2; QFileInfo::exists(target); ++n)
      target = QDir(parent).filePath(QStringLiteral("%1 (%2)").arg(name).arg(n));
    if (QDir().rename(folders.InstanceFolder, target)) return target;
  }
  return folders.InstanceFolder;
}

ShutdownResult RunShutdown(const AppFolders& folders, const ShutdownOptions& options,
                           DocumentServices& document, PreviewServices& preview,
                           desktop::Prompts& prompts) {
  ShutdownResult result;
  bool saveFailed = false;
  if (document.ThumbCount() > 0 && !options.exitWithoutSaving) {
    result.lastOrnamentSaved = document.SaveLastOrnament();
    saveFailed = !result.lastOrnamentSaved;
  }
  document.WriteRecentOrnaments();
  document.FinishFolderWork();
  preview.ReleaseDevice();

  if (saveFailed) {
    result.instanceFolderKept = true;
    result.keptFolder = KeepInstanceFolder(folders);
    prompts.Msg(QStringLiteral("Your ornament could not be saved as LastOrnament.orn.\r\n"
                               "Its working files are kept in:\r\n") +
                    QDir::toNativeSeparators(result.keptFolder),
                desktop::Buttons::OK, QStringLiteral("Exit"), desktop::Icon::Exclamation);
  } else {
    DeleteFolder(folders.InstanceFolder, false, prompts);
  }

  WriteTextFileAtomic(folders.DataFile(QLatin1String(kWindowDataFile)),
                      FormatWindowData(options.placement));
  const QString rotate = folders.DataFile(QStringLiteral("RotateModel.txt"));
  if (!preview.ModelTilted()) {
    if (FileExists(rotate)) QFile::remove(rotate);
  } else if (!FileExists(rotate)) {
    WriteTextFileAtomic(rotate, QStringLiteral("Rotate\n"));
  }

  // From here on nothing may stop the program from ending.
  if (FolderExists(folders.WorkFolder)) DeleteFolder(folders.WorkFolder, false, prompts);
  if (options.resetOnExit) {
    // The reset gives up this window's work, not another's: an autosave holding unsaved work
    // that this exit did not just write (another window's, or one this start left alone) is
    // kept and listed as an exit keeps it, whatever this window held; so is what a killed exit
    // of a copy no longer running had.
    const AutosaveTurn turn(folders.DataFolder);
    KeepEndedCopiesExits(folders, prompts);
    const auto own = ReadAutosaveMark(folders);
    KeepUnsavedAutosave(folders, result.lastOrnamentSaved && own ? own->id : QString());
    ResetDataFolder(folders, options.displayScale);
  }
  return result;
}

bool ResetDataFolder(const AppFolders& folders, float displayScale) {
  const QFileInfo info(folders.DataFolder);
  if (!info.isAbsolute() || info.fileName() != QLatin1String(kProductName) || info.isSymLink())
    return false;

  // The folders and lock of a copy that is running now belong to it.
  static const QRegularExpression instancePart(
      QStringLiteral("^(?:Instance|Work)(\\d+)(?:\\.lock)?$"));
  QDir dir(folders.DataFolder);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    // Kept work, and the lists of autosaves kept for the next start to offer.
    static const QRegularExpression keptList(QStringLiteral("^KeptOrnaments(?:-\\d+)?\\.txt$"));
    if (entry.fileName().startsWith(QLatin1String(kUnsavedWorkPrefix)) ||
        keptList.match(entry.fileName()).hasMatch())
      continue;
    const auto match = instancePart.match(entry.fileName());
    if (match.hasMatch()) {
      const int n = match.captured(1).toInt();
      if (n == folders.InstanceNumber && entry.fileName().endsWith(QLatin1String(".lock")))
        continue;  // this copy's own lock stays held until the process ends
      if (n != folders.InstanceNumber && InstanceSlot::IsHeld(folders.DataFolder, n)) continue;
    }
    if (entry.isDir() && !entry.isSymLink()) {
      QDir(entry.filePath()).removeRecursively();
    } else {
      QFile::remove(entry.filePath());
    }
  }
  QDir().mkpath(folders.DataFolder);
  return WriteTextFileAtomic(folders.DataFile(QLatin1String(kWindowDataFile)),
                             FormatWindowData(ResetWindowData(displayScale)));
}

}  // namespace trinkora
