#pragma once
// A scratch folder of the fuzz process's own, on tmpfs when there is one.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace trinkora::fuzz {

inline QString ScratchFolder(const char* name) {
  const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                   : QDir::tempPath();
  const QString folder = base + QStringLiteral("/trinkora-fuzz-%1-%2")
                                    .arg(::getpid())
                                    .arg(QLatin1String(name));
  QDir().mkpath(folder);
  return folder;
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

}  // namespace trinkora::fuzz
