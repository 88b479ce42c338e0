/*
 * Derives the program's folder paths: per-copy Instance<N> and Work<N> under the user data folder,
 * the ornament and cell folders under Trinkora Files, and the user data folder itself from the
 * desktop's generic data folder.
 */
#include "document/app_folders.h"

#include "platform/desktop/special_folders.h"

namespace trinkora {

AppFolders MakeAppFolders(const QString& userDataFolder, const QString& documentsFolder, int n) {
  AppFolders f;
  f.InstanceNumber = n;
  f.DataFolder = userDataFolder;
  f.InstanceFolder = userDataFolder + QStringLiteral("/Instance%1").arg(n);
  f.WorkFolder = userDataFolder + QStringLiteral("/Work%1").arg(n);
  f.FilesFolder = documentsFolder + QStringLiteral("/Trinkora Files");
  f.OrnamentsFolder = f.FilesFolder + QStringLiteral("/Ornaments");
  f.CellsFolder = f.FilesFolder + QStringLiteral("/Cells");
  // DataFile joins onto DataFolder, so DataFolder must be set before this line.
  f.AutoSaveFile = f.DataFile(QStringLiteral("AutoSave.txt"));
  return f;
}

QString UserDataFolder() {
  const QString root = desktop::GenericDataFolder();
  if (root.isEmpty()) return {};
  return root + QLatin1Char('/') + QLatin1String(kProductName);
}

}  // namespace trinkora
