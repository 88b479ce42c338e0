#pragma once
// The ornaments that come with the program: "Trinkora Startup Files.zip" in a shared data
// folder of the installation. The archive is read-only and stays where it is, so its ornaments
// are installed once per user: a marker in the data folder remembers that it was done.

#include "document/app_folders.h"

#include <QString>
#include <QStringList>

namespace trinkora {

inline constexpr const char* kStartupArchiveName = "Trinkora Startup Files.zip";
inline constexpr const char* kStartupMarkerName = "StartupOrnamentsInstalled.txt";

// The startup archive in the first of the shared data folders (each searched in its
// "Trinkora" sub-folder) that holds one; empty when none does.
QString FindStartupArchive(const QStringList& sharedDataFolders);

// Copies the archive's .orn documents (whatever the case of the extension) into the ornaments
// folder, never replacing a document of the same name, and writes the marker. Does nothing
// when the marker exists or archive is empty. Returns the number of documents installed.
int InstallStartupOrnaments(const AppFolders& folders, const QString& archive);

}  // namespace trinkora
