/*
 * Maps the classic classes-root key paths onto the per-user freedesktop files. ParseKey sorts a
 * key path into an extension, a type or an open command. CreateKey makes the folder that kind of
 * key's files live in. SetDefaultValue sends an extension or type value to UpdatePackage, which
 * merges it into the type's shared-mime-info package and runs update-mime-database. It sends an
 * open command to SetOpenCommand, which writes the desktop entry, records it as default in
 * mimeapps.list and runs update-desktop-database. CreateKey must come first: both writers return
 * the "not created" status when their folder is missing.
 */
#include "platform/registry/classes_root.h"

#include "platform/files/durable_file.h"
#include "platform/files/regular_file.h"
#include "platform/registry/desktop_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace trinkora::registry {

namespace {

// A default-built Key is Invalid, so the `return {}` in ParseKey means "no such key".
enum class KeyKind { Invalid, Extension, Type, OpenCommand };

struct Key {
  KeyKind kind = KeyKind::Invalid;
  QString name;  // the extension with its dot, or the type identifier
};

// At least one character is required, so an empty name never passes; "My.Type" passes only with
// allowDot, and "orn" passes either way.
bool IsPlainName(const QString& text, bool allowDot) {
  static const QRegularExpression withDot(QStringLiteral("^[A-Za-z0-9_+.-]+$"));
  static const QRegularExpression withoutDot(QStringLiteral("^[A-Za-z0-9_+-]+$"));
  return (allowDot ? withDot : withoutDot).match(text).hasMatch();
}

// Key names compare without regard to case, as the classic keys did.
Key ParseKey(const QString& keyPath) {
  // For example, "My.Type\shell\open\command" gives four parts and ".orn" gives one.
  const QStringList parts = keyPath.split(u'\\');
  // An extension holds exactly one dot, at the front: ".orn" is taken, while ".tar.gz" and a bare
  // "." are refused.
  if (parts.size() == 1 && parts[0].startsWith(u'.')) {
    if (!IsPlainName(parts[0].mid(1), false)) return {};
    return {KeyKind::Extension, parts[0]};
  }
  // A type name may hold dots but may not begin with one, which also refuses paths such as
  // ".orn\shell".
  if (!IsPlainName(parts[0], true) || parts[0].startsWith(u'.')) return {};
  if (parts.size() == 1) return {KeyKind::Type, parts[0]};
  // Only these exact four-part paths are open commands; two or three parts, or other subkey names,
  // fall through to Invalid.
  if (parts.size() == 4 && parts[1].compare(u"shell", Qt::CaseInsensitive) == 0 &&
      parts[2].compare(u"open", Qt::CaseInsensitive) == 0 &&
      parts[3].compare(u"command", Qt::CaseInsensitive) == 0)
    return {KeyKind::OpenCommand, parts[0]};
  return {};
}

RegistryStatus Failed(const QString& operation, const QString& text) { return {operation, text}; }

// Used for every key path that ParseKey cannot place.
RegistryStatus NoSuchKey(const QString& operation) {
  return Failed(operation, QStringLiteral("this key has no counterpart on this desktop"));
}

// A key that was never created: its folder is missing.
RegistryStatus KeyNotCreated(const QString& folder) {
  // The text is the standard library's message for a missing file or directory, so it reads like
  // the system's own error.
  return Failed(
      QStringLiteral("OpenKey ") + folder,
      QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message()));
}

// The file's content, empty when it does not exist; a file that exists but cannot be read fails.
RegistryStatus ReadExisting(const QString& path, QByteArray& bytes) {
  // A missing file gives Ok with empty bytes, which callers read as "nothing registered yet".
  bytes.clear();
  if (!QFileInfo::exists(path)) return {};
  QFile file;
  QString reason;
  if (!files::OpenRegularFile(file, path, &reason))  // a named pipe is refused, not waited on
    return Failed(QStringLiteral("ReadFile ") + path, reason);
  bytes = file.readAll();
  return {};
}

}  // namespace

// Either location can come back empty when Qt cannot determine it; CreateFolder refuses such a
// folder.
DesktopFolders DesktopFolders::ForUser() {
  return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

// tools_ is a reference, so the runner must outlive this object.
ClassesRoot::ClassesRoot(DesktopFolders folders, ToolRunner& tools)
    : folders_(std::move(folders)), tools_(tools) {}

// For example, "My.Type" becomes "application/x-my-type".
QString ClassesRoot::MimeTypeName(const QString& typeId) {
  return QStringLiteral("application/x-") + FileStem(typeId);
}

QString ClassesRoot::FileStem(const QString& typeId) {
  // Lowercasing makes type identifiers that differ only in case share the same files, matching the
  // case-blind key names.
  return typeId.toLower().replace(u'.', u'-');
}

QString ClassesRoot::MimeFolder() const { return folders_.dataHome + QStringLiteral("/mime"); }

QString ClassesRoot::ApplicationsFolder() const {
  return folders_.dataHome + QStringLiteral("/applications");
}

QString ClassesRoot::MimePackagePath(const QString& typeId) const {
  return MimeFolder() + QStringLiteral("/packages/") + FileStem(typeId) + QStringLiteral(".xml");
}

QString ClassesRoot::DesktopEntryPath(const QString& typeId) const {
  return ApplicationsFolder() + u'/' + FileStem(typeId) + QStringLiteral(".desktop");
}

QString ClassesRoot::MimeAppsListPath() const {
  return folders_.configHome + QStringLiteral("/mimeapps.list");
}

// An empty or relative folder is refused, because create_directories would otherwise build it
// under the working directory. An existing folder raises no error, so creating a key twice
// succeeds.
RegistryStatus ClassesRoot::CreateFolder(const QString& folder) {
  if (folder.isEmpty() || QDir::isRelativePath(folder))
    return Failed(QStringLiteral("CreateFolder"),
                  QStringLiteral("the desktop's data folder is unknown (HOME is not set)"));
  std::error_code ec;
  // encodeName gives the path in the file system's local encoding.
  std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), ec);
  if (ec)
    return Failed(QStringLiteral("CreateFolder ") + folder, QString::fromStdString(ec.message()));
  return {};
}

RegistryStatus ClassesRoot::WriteFile(const QString& path, const QByteArray& bytes) {
  QString error;
  if (!files::WriteDurably(path, bytes, &error)) return Failed(QStringLiteral("WriteFile"), error);
  return {};
}

// A tool that is not installed counts as success; only a run that failed is reported. The folder
// is its only argument.
RegistryStatus ClassesRoot::RunTool(const QString& tool, const QString& folder) {
  const ToolRun run = tools_.Run(tool, {folder});
  if (run.present && !run.ok) return Failed(tool, run.errorText);
  return {};
}

// An extension and a type both live in the packages folder. mimeapps.list's folder is not made
// here; SetOpenCommand creates it itself.
RegistryStatus ClassesRoot::CreateKey(const QString& keyPath) {
  const Key key = ParseKey(keyPath);
  switch (key.kind) {
    case KeyKind::Extension:
    case KeyKind::Type:
      return CreateFolder(MimeFolder() + QStringLiteral("/packages"));
    case KeyKind::OpenCommand:
      return CreateFolder(ApplicationsFolder());
    case KeyKind::Invalid:
      break;
  }
  return NoSuchKey(QStringLiteral("CreateKey"));
}

// An extension's value names a type, and the extension is stored as a glob in that type's package.
// For example, ".orn" set to "My.Type" adds "*.orn" to my-type.xml. A type's value becomes the
// package comment.
RegistryStatus ClassesRoot::SetDefaultValue(const QString& keyPath, const QString& value) {
  const Key key = ParseKey(keyPath);
  switch (key.kind) {
    case KeyKind::Extension:
      // The value becomes both a file name stem and part of a MIME type, so it is held to the same
      // plain-name rule as a type key.
      if (!IsPlainName(value, true) || value.startsWith(u'.'))
        return Failed(QStringLiteral("SetValue"), QStringLiteral("not a document type name"));
      return UpdatePackage(value, u'*' + key.name, nullptr);
    case KeyKind::Type:
      return UpdatePackage(key.name, {}, &value);
    case KeyKind::OpenCommand:
      return SetOpenCommand(key.name, value);
    case KeyKind::Invalid:
      break;
  }
  return NoSuchKey(QStringLiteral("OpenKey"));
}

// A null description keeps the stored comment, and an empty glob adds none; whatever else the
// package held is carried over.
RegistryStatus ClassesRoot::UpdatePackage(const QString& typeId, const QString& glob,
                                          const QString* description) {
  const QString path = MimePackagePath(typeId);
  const QString folder = QFileInfo(path).absolutePath();
  // This requires CreateKey to have run first.
  if (!QFileInfo(folder).isDir()) return KeyNotCreated(folder);
  QByteArray old;
  // An existing file that cannot be read stops the update instead of being overwritten.
  if (RegistryStatus s = ReadExisting(path, old); !s.Ok()) return s;
  // A file that does not parse gives an empty package, so it is rewritten holding only the values
  // set from now on.
  MimePackage package = ReadMimePackage(old, MimeTypeName(typeId));
  // Globs compare without case, so "*.ORN" is not added next to "*.orn".
  if (!glob.isEmpty() && !package.globs.contains(glob, Qt::CaseInsensitive)) package.globs << glob;
  if (description) package.comment = *description;

  // The cache tool runs only after the package file is in place.
  if (RegistryStatus s = WriteFile(path, MimePackageXml(MimeTypeName(typeId), package)); !s.Ok())
    return s;
  return RunTool(QStringLiteral("update-mime-database"), MimeFolder());
}

// A desktop entry has one key per line, so a line break inside exec would start a new key; any
// control character is refused before anything is written.
RegistryStatus ClassesRoot::SetOpenCommand(const QString& typeId, const QString& exec) {
  if (HoldsControlCharacter(exec))
    return Failed(QStringLiteral("SetValue"),
                  QStringLiteral("a desktop entry cannot hold a command with a line break or "
                                 "another control character"));
  // This requires CreateKey to have run first.
  if (!QFileInfo(ApplicationsFolder()).isDir()) return KeyNotCreated(ApplicationsFolder());
  // The entry's name is the part before the first dot, for example "My" for "My.Type".
  const QString name = typeId.section(u'.', 0, 0);
  if (RegistryStatus s =
          WriteFile(DesktopEntryPath(typeId), DesktopEntryText(name, exec, MimeTypeName(typeId)));
      !s.Ok())
    return s;

  // The user's choice of default handler, kept with everything else the file holds.
  const QString listPath = MimeAppsListPath();
  QByteArray list;
  // A missing mimeapps.list merges as an empty file.
  if (RegistryStatus s = ReadExisting(listPath, list); !s.Ok()) return s;
  // The config folder is created here because CreateKey only makes the applications folder.
  if (RegistryStatus s = CreateFolder(folders_.configHome); !s.Ok()) return s;
  // The desktop id is the entry's file name, for example "my-type.desktop".
  const QString desktopId = QFileInfo(DesktopEntryPath(typeId)).fileName();
  if (RegistryStatus s =
          WriteFile(listPath, WithDefaultApplication(list, MimeTypeName(typeId), desktopId));
      !s.Ok())
    return s;
  // The desktop database is refreshed only after both the entry and the list are written.
  return RunTool(QStringLiteral("update-desktop-database"), ApplicationsFolder());
}

}  // namespace trinkora::registry
