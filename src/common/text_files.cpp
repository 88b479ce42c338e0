/*
 * Reads small files whole through the platform's regular-file open and passes every write to the
 * platform's durable or checked writer.
 */
#include "common/text_files.h"

#include "platform/files/durable_file.h"
#include "platform/files/regular_file.h"

#include <QFile>

namespace trinkora {

std::optional<QString> ReadTextFile(const QString& path, qint64 maxBytes) {
  QFile file;
  if (!files::OpenRegularFile(file, path) || file.size() > maxBytes) return std::nullopt;
  // One byte past the limit is asked for, so a file that grew after the size check is still
  // refused.
  const QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes) return std::nullopt;
  return QString::fromUtf8(bytes);
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  return files::WriteDurably(path, bytes, error);
}

bool WriteWorkingFile(const QString& path, const QByteArray& bytes, QString* error) {
  return files::WriteChecked(path, bytes, error);
}

bool WriteTextFileAtomic(const QString& path, const QString& text) {
  return WriteFileAtomic(path, text.toUtf8());
}

}  // namespace trinkora
