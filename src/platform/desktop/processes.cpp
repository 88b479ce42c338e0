#include "platform/desktop/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace trinkora::desktop {

QStringList RunningProcessNames(const QString& procRoot) {
  QStringList names;
  const QDir proc(procRoot);
  const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool isPid = false;
    entry.toLongLong(&isPid);
    if (!isPid) continue;
    // The executable's own file name is exact; comm is cut to 15 characters but readable
    // for every process, so it serves when exe cannot be followed (other users' processes).
    const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
    if (!exe.isEmpty()) {
      names << QFileInfo(exe).fileName();
      continue;
    }
    QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly)) {
      const QString name = QString::fromUtf8(comm.readAll()).trimmed();
      if (!name.isEmpty()) names << name;
    }
  }
  return names;
}

}  // namespace trinkora::desktop
