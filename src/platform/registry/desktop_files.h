#pragma once
// The texts of the freedesktop files that register a document type: the shared-mime-info
// package, the desktop entry and the user's mimeapps.list. Pure functions, no file access.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace trinkora::registry {

// A document type as a shared-mime-info package file holds it.
struct MimePackage {
  QString comment;    // the type's description
  QStringList globs;  // file name patterns, e.g. "*.orn"
};

// The package file for one type. The type is a sub-class of application/zip: our documents are
// ZIP archives, and a desktop lets the name pattern win over the ZIP content check only when the
// named type is that content's type or a sub-class of it.
QByteArray MimePackageXml(const QString& mimeType, const MimePackage& package);
// What a package file written by MimePackageXml holds (nothing from a file that is not one).
MimePackage ReadMimePackage(const QByteArray& xml, const QString& mimeType);

// A value of type string in a desktop entry: a backslash is written "\\", a leading blank "\s".
// Control characters cannot stand in such a value; callers refuse them first.
QString DesktopEntryString(const QString& value);
// True when the text holds a control character (a line break, a tab, ...).
bool HoldsControlCharacter(const QString& text);

// The desktop entry that opens documents of mimeType with the command exec (already in the
// Exec syntax: quoted program path and field codes). It is kept out of the menus: it exists so
// that file managers open the documents with it.
QByteArray DesktopEntryText(const QString& name, const QString& exec, const QString& mimeType);

// mimeapps.list with desktopId as the default application of mimeType; every other line
// stays as it was.
QByteArray WithDefaultApplication(const QByteArray& mimeAppsList, const QString& mimeType,
                                  const QString& desktopId);

}  // namespace trinkora::registry
