#include "platform/desktop/special_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace trinkora::desktop {

namespace {

QString Writable(QStandardPaths::StandardLocation location) {
  return QDir::cleanPath(QStandardPaths::writableLocation(location));
}

}  // namespace

QString DesktopFolder() { return Writable(QStandardPaths::DesktopLocation); }
QString DocumentsFolder() { return Writable(QStandardPaths::DocumentsLocation); }
QString GenericDataFolder() { return Writable(QStandardPaths::GenericDataLocation); }

QStringList SystemDataFolders() {
  QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  // The first entry is the user's own folder; the rest are the shared, read-only ones.
  if (!all.isEmpty()) all.removeFirst();
  return all;
}

}  // namespace trinkora::desktop
