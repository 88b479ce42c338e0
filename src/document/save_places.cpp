#include "document/save_places.h"

#include "common/text_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace trinkora {

namespace {
std::mutex gRecordLock;  // saves may run on a worker thread
QString gRecordPath;
}  // namespace

void SetSavePlacesRecord(const QString& recordPath) {
  const std::lock_guard lock(gRecordLock);
  gRecordPath = recordPath;
}

QStringList ReadSavePlaces(const QString& recordPath) {
  QStringList folders;
  const auto text = ReadTextFile(recordPath, 256 * 1024);
  if (!text) return folders;
  for (const QString& line : text->split(u'\n')) {
    const QString folder = line.trimmed();
    // Only absolute folders: the record is ours, but a damaged one must not lead a clean-up
    // into the working folder.
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && !folders.contains(folder))
      folders << folder;
  }
  return folders;
}

void WriteSavePlaces(const QString& recordPath, const QStringList& folders) {
  if (folders.isEmpty()) {
    QFile::remove(recordPath);
    return;
  }
  WriteFileAtomic(recordPath, (folders.join(u'\n') + u'\n').toUtf8());
}

void RememberSavePlace(const QString& folder) {
  const std::lock_guard lock(gRecordLock);
  if (gRecordPath.isEmpty() || folder.isEmpty()) return;
  const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  // The data folder, where the record lies, is cleaned at every start anyway.
  if (absolute == QFileInfo(gRecordPath).absolutePath()) return;
  QStringList folders = ReadSavePlaces(gRecordPath);
  if (folders.contains(absolute)) return;
  folders << absolute;
  while (folders.size() > kMaxSavePlaces) folders.removeFirst();
  WriteSavePlaces(gRecordPath, folders);
}

}  // namespace trinkora
