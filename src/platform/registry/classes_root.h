#pragma once
// Document types registered with the desktop, per user, in the shape of the classic
// classes-root keys: a key ".ext" whose value names the type, a key "<Type>" whose value is the
// type's description, and a key "<Type>\shell\open\command" whose value is the open command.
// On Linux these keys are kept in the freedesktop files that desktops read:
//   ".ext" and "<Type>"          $XDG_DATA_HOME/mime/packages/<type>.xml (shared-mime-info),
//                                then update-mime-database when it is installed;
//   "<Type>\shell\open\command"  $XDG_DATA_HOME/applications/<type>.desktop, the default
//                                handler in $XDG_CONFIG_HOME/mimeapps.list, then
//                                update-desktop-database when it is installed.
// The open command is given in the desktop entry's Exec syntax. Every file is written whole to a
// temporary file and renamed, so a failure never leaves a half-written file; no root is needed.

#include "platform/registry/tool_runner.h"

#include <QString>

namespace trinkora::registry {

// The outcome of one call: empty operation on success, otherwise the operation that failed and
// the system's text for the failure.
struct RegistryStatus {
  QString operation;
  QString text;
  bool Ok() const { return operation.isEmpty(); }
  // "<operation>: <text>", the line a message shows.
  QString Message() const { return operation + QStringLiteral(": ") + text; }
};

struct DesktopFolders {
  QString dataHome;    // $XDG_DATA_HOME, by default ~/.local/share
  QString configHome;  // $XDG_CONFIG_HOME, by default ~/.config
  static DesktopFolders ForUser();
};

class ClassesRoot {
 public:
  ClassesRoot(DesktopFolders folders, ToolRunner& tools);

  // Creates the key (the folders its files live in); an existing key is fine.
  RegistryStatus CreateKey(const QString& keyPath);
  // Sets the key's default value, overwriting what it held.
  RegistryStatus SetDefaultValue(const QString& keyPath, const QString& value);

  // The MIME type of a type identifier: "Trinkora.Document" -> "application/x-trinkora-document".
  static QString MimeTypeName(const QString& typeId);
  // The file name stem of a type's files: "Trinkora.Document" -> "trinkora-document".
  static QString FileStem(const QString& typeId);

  QString MimePackagePath(const QString& typeId) const;
  QString DesktopEntryPath(const QString& typeId) const;
  QString MimeAppsListPath() const;
  QString MimeFolder() const;
  QString ApplicationsFolder() const;

 private:
  RegistryStatus CreateFolder(const QString& folder);
  RegistryStatus WriteFile(const QString& path, const QByteArray& bytes);
  RegistryStatus UpdatePackage(const QString& typeId, const QString& glob,
                               const QString* description);
  RegistryStatus SetOpenCommand(const QString& typeId, const QString& exec);
  RegistryStatus RunTool(const QString& tool, const QString& folder);

  DesktopFolders folders_;
  ToolRunner& tools_;
};

}  // namespace trinkora::registry
