#pragma once
// The program's folders. DataFolder holds settings and state files and, per running copy,
// Instance<N> (the open document's files) and Work<N> (scratch); FilesFolder in the user's
// documents holds the ornament documents and the animation cells.

#include <QString>

namespace trinkora {

inline constexpr const char* kProductName = "Trinkora";

struct AppFolders {
  QString DataFolder;
  QString InstanceFolder;
  QString WorkFolder;
  QString FilesFolder;
  QString OrnamentsFolder;
  QString CellsFolder;
  QString AutoSaveFile;
  int InstanceNumber = 0;

  QString DataFile(const QString& name) const { return DataFolder + QLatin1Char('/') + name; }
};

// The folder paths for instance number n under the given user data and documents folders.
AppFolders MakeAppFolders(const QString& userDataFolder, const QString& documentsFolder, int n);

// The data folder of this user (…/.local/share/Trinkora); empty when the desktop names no
// user data folder.
QString UserDataFolder();

}  // namespace trinkora
