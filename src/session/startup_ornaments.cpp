/*
 * Finds the startup archive in the shared data folders and installs its ornament documents into
 * the user's ornaments folder, once. InstallStartupOrnaments unpacks the archive into a scratch
 * folder inside the data folder and copies each .orn whose name is free. It then removes the
 * scratch folder. The marker is written only when the archive opened and unpacked and every needed
 * copy succeeded, so an incomplete install is tried again at the next start.
 */
#include "session/startup_ornaments.h"

#include "common/file_utils.h"
#include "common/text_files.h"
#include "platform/archive/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace trinkora {

// Folders are tried in the order given, and the first one holding the archive wins.
QString FindStartupArchive(const QStringList& sharedDataFolders) {
  for (const QString& folder : sharedDataFolders) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(kProductName) + QLatin1Char('/') +
                         QLatin1String(kStartupArchiveName);
    if (FileExists(path)) return path;
  }
  return {};
}

int InstallStartupOrnaments(const AppFolders& folders, const QString& archive) {
  const QString marker = folders.DataFile(QLatin1String(kStartupMarkerName));
  // Only the marker's existence is checked; its contents are never read.
  if (archive.isEmpty() || QFileInfo::exists(marker)) return 0;

  const QString unpack = folders.DataFile(QStringLiteral("StartUnzip"));
  QDir().mkpath(unpack);
  ClearOrCreateFolder(unpack);
  int installed = 0;
  bool complete = false;
  archive::ZipReader reader;
  // A damaged archive installs nothing and is tried again at the next start, in case the
  // installation has been mended by then.
  if (reader.OpenArchive(archive) && reader.ExtractAll(unpack) >= 0) {
    complete = true;
    const QDir dir(unpack);
    // Only files lying directly in the scratch folder are listed, so documents in sub-folders of
    // the archive are not installed.
    for (const QString& name : dir.entryList(QDir::Files)) {
      if (!name.endsWith(QLatin1String(".orn"), Qt::CaseInsensitive)) continue;
      const QString target = QDir(folders.OrnamentsFolder).filePath(name);
      if (QFileInfo::exists(target)) continue;  // the user's own document of that name stays
      // A copy that fails, or an ornaments folder that cannot be made, leaves complete false. The
      // marker is then not written, and the next start retries; documents already copied are
      // skipped there as existing.
      if (QDir().mkpath(folders.OrnamentsFolder) && QFile::copy(dir.filePath(name), target))
        ++installed;
      else
        complete = false;
    }
  }
  // The scratch folder is removed whether or not the install succeeded.
  QDir(unpack).removeRecursively();
  if (complete) WriteTextFileAtomic(marker, QStringLiteral("Startup ornaments installed\n"));
  return installed;
}

}  // namespace trinkora
