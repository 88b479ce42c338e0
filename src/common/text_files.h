#pragma once
// Small settings and state files: read whole, written whole and atomically (a temporary file
// renamed over the old one), so a crash, a power cut or a full disk never leaves half a file
// behind.

#include <QByteArray>
#include <QString>

#include <optional>

namespace trinkora {

// The file's text (UTF-8), or nullopt when it cannot be read, is no regular file (a named pipe
// is refused at once instead of waiting for a writer) or exceeds maxBytes.
std::optional<QString> ReadTextFile(const QString& path, qint64 maxBytes = 1 << 20);

// Writes bytes to a temporary file beside path, checks every write, flushes it to the disk and
// only then renames it over path (and flushes the folder, so the rename survives a power cut).
// False, with the reason in error when given, on any failure; path then keeps its old content.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);
bool WriteTextFileAtomic(const QString& path, const QString& text);
// A working file of the open ornament's folder: written whole, checked and renamed into place
// like the above, but not flushed to the disk, since the document archive packed from the
// folder is (flushing every record and picture made each save several times slower).
bool WriteWorkingFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace trinkora
