#include "common/text_files.h"

#include <QFile>
#include <QSaveFile>

namespace trinkora {

std::optional<QString> ReadTextFile(const QString& path, qint64 maxBytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes) return std::nullopt;
  const QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes) return std::nullopt;
  return QString::fromUtf8(bytes);
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool WriteTextFileAtomic(const QString& path, const QString& text) {
  return WriteFileAtomic(path, text.toUtf8());
}

}  // namespace trinkora
