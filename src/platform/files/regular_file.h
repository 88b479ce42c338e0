#pragma once
// Opening a file that a person or a document named, for reading: only a regular file (after
// links) is opened. A named pipe would hold the window in open() until something writes to it,
// and a device or a socket is no file of ours either; they are refused at once with a reason.

#include <QFile>
#include <QString>

namespace trinkora::files {

// Opens path read-only when it is a regular file. The check is made on the file actually
// opened (opened without waiting, then examined), so a swap between a check and the open
// cannot slip a pipe through. False with the reason (no path in it) in reason when given.
// Qt keeps no file name for a file opened this way: callers name the path themselves.
// A name starting with ':' is one of the program's resources, as for QFile, and opened as such.
bool OpenRegularFile(QFile& file, const QString& path, QString* reason = nullptr);
// The same for a name given as the file system's own bytes (which need not be valid UTF-8, so
// a QString could not carry it); no resources here.
bool OpenRegularFileNative(QFile& file, const QByteArray& nativePath, QString* reason = nullptr);

}  // namespace trinkora::files
