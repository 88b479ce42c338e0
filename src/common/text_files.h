#pragma once
// Small settings and state files: read whole, written whole and atomically (a temporary file
// renamed over the old one), so a crash or a full disk never leaves half a file behind.

#include <QByteArray>
#include <QString>

#include <optional>

namespace trinkora {

// The file's text (UTF-8), or nullopt when it cannot be read or exceeds maxBytes.
std::optional<QString> ReadTextFile(const QString& path, qint64 maxBytes = 1 << 20);
bool WriteFileAtomic(const QString& path, const QByteArray& bytes);
bool WriteTextFileAtomic(const QString& path, const QString& text);

}  // namespace trinkora
