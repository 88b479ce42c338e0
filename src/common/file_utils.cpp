/*
 * Path and folder helpers for names that may come from Windows designs. Every name split goes
 * through LastSeparator, which accepts both slash and backslash. The helpers that delete or rename
 * folder contents first demand an absolute path that does not clean to the root. Failures are
 * reported through desktop::Prompts or ErrorLogger, and positions handed back count from 1, with 0
 * meaning none.
 */
#include "common/file_utils.h"

#include "common/error_logger.h"
#include "platform/desktop/special_folders.h"
#include "platform/files/regular_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace trinkora {

// Only FileExists writes this, and only once it has opened the file.
bool FileIsEmpty = false;

namespace {

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

qsizetype LastSeparator(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (IsSeparator(path[i])) return i;
  return -1;
}

QString WithoutTrailingSeparator(const QString& path) {
  if (!path.isEmpty() && IsSeparator(path.back()) && path.size() > 1) return path.chopped(1);
  return path;
}

// dot is an index into the text after the last separator, or negative for no cut.
QString NameTitle(const QString& path, qsizetype dot) {
  QString name = path.mid(LastSeparator(path) + 1);
  if (dot >= 0) name.truncate(dot);
  // A Windows drive prefix ("C:name.orn"); a colon elsewhere is part of a Linux name.
  if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter()) name.remove(0, 2);
  return name;
}

}  // namespace

bool IsSafeFolderRoot(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  return QDir::cleanPath(path) != QStringLiteral("/");
}

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool FileExists(const QString& path) {
  const QString p = WithoutTrailingSeparator(path);
  if (p.isEmpty()) return false;
  const QFileInfo info(p);
  if (!info.isFile()) return false;
  QFile file;
  if (!files::OpenRegularFile(file, p)) return false;  // never waits on a named pipe
  // A zero-length file counts as missing, with FileIsEmpty set true.
  FileIsEmpty = file.size() == 0;
  return !FileIsEmpty;
}

QString WhyNoUsableFile(const QString& path) {
  const QString p = WithoutTrailingSeparator(path);
  if (p.isEmpty() || !QFileInfo::exists(p)) return {};
  QFile file;
  QString reason;
  return files::OpenRegularFile(file, p, &reason) ? QString() : reason;
}

QString FileTitleOf(const QString& path) {
  const QString name = path.mid(LastSeparator(path) + 1);
  // The last dot counts: pic.tar.bmp gives pic.tar, and C:pic.bmp gives pic.
  return NameTitle(name, name.lastIndexOf(QLatin1Char('.')));
}

QString ShorteerKeepCase(const QString& path) {
  const QString name = path.mid(LastSeparator(path) + 1);
  // ExtensionPos counts from 1, so subtracting 1 gives the index of the last dot, or -1 when there
  // is none to cut.
  return NameTitle(name, ExtensionPos(name, QStringLiteral(".")) - 1);
}

int InStrInFileName(const QString& path, const QString& part) {
  // The search starts at the last separator but the result counts from the start of the path:
  // /d/ab.x with b gives 5.
  const qsizetype from = std::max<qsizetype>(LastSeparator(path), 0);
  const qsizetype found = path.indexOf(part, from);
  return found < 0 ? 0 : static_cast<int>(found + 1);
}

int ExtensionPos(const QString& path, const QString& part) {
  const qsizetype last = LastSeparator(path);
  const qsizetype l = last < 0 ? 1 : last + 1;
  const qsizetype e = path.lastIndexOf(part) + 1;
  // A match before the last separator gives 0: /a.b/c with a dot finds position 3, which is below
  // the start of 4.
  return e >= l && e > 0 ? static_cast<int>(e) : 0;
}

bool ClearOrCreateFolder(const QString& folder) {
  if (!IsSafeFolderRoot(folder)) return false;
  QDir dir(folder);
  // mkdir makes only the last level, so a missing parent makes this fail.
  if (!dir.exists()) return QDir().mkdir(folder);
  bool ok = true;
  // Only files directly in the folder are removed; subfolders and their contents stay.
  const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& file : files) {
    // A file the user may not write to is kept, as a read-only file is. Its permission bits
    // count even for the superuser, who may write anything.
    constexpr auto kAnyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const bool readOnly = !file.isWritable() || !(file.permissions() & kAnyWrite);
    // A kept or undeletable file makes the result false, but the remaining files are still tried.
    if (readOnly || !QFile::remove(file.filePath())) ok = false;
  }
  return ok;
}

bool DeleteFolder(const QString& path, bool quiet, desktop::Prompts& prompts) {
  const QString p = WithoutTrailingSeparator(path);
  if (!IsSafeFolderRoot(p)) {
    prompts.Msg(QStringLiteral("Malformed DeleteFolder name: ") + p);
    return false;
  }
  if (!QFileInfo(p).isDir()) return false;

  namespace fs = std::filesystem;
  const fs::path target = fs::path(p.toStdString());
  std::error_code ec;
  fs::remove_all(target, ec);
  // When target is itself a symbolic link, no permission change is tried.
  if (ec && !fs::is_symlink(target)) {
    // Folders without write permission keep their contents; open them up and try again.
    for (auto it = fs::recursive_directory_iterator(target, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // The iterator does not follow links, and only real folders get owner read, write and
      // execute rights added.
      if (it->is_directory() && !it->is_symlink())
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add, ec);
    ec.clear();
    fs::remove_all(target, ec);
  }
  // symlink_status looks at the link itself, so a link left behind still counts as not gone.
  const bool gone = !ec && !fs::exists(fs::symlink_status(target));
  if (!gone && !quiet) prompts.Msg(QStringLiteral("Could not delete: ") + p);
  return gone;
}

bool DeleteFileLogged(const QString& path, const QString& callerName, std::int16_t step,
                      ErrorLogger& logger) {
  for (;;) {
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) == 0) return true;
    const QString description = QString::fromLocal8Bit(std::strerror(errno));
    const QString shown =
        path.size() > 45 ? QStringLiteral("... ") + path.right(45) : path;
    const auto choice = logger.Log(description,
                                   callerName + QStringLiteral(" - Could not Remove: \r\n") + shown,
                                   step);
    // Skip and Cancel give false; Log also answers Cancel at once while another error box is up.
    if (choice != desktop::ErrorChoice::Retry) return false;
  }
}

QString GetDesktopPath() { return desktop::DesktopFolder(); }

QString ShellFolderPath(std::int32_t folderId) {
  switch (folderId) {
    case 16: return desktop::DesktopFolder();
    case 5: return desktop::DocumentsFolder();
    case 26:
    case 28: return desktop::GenericDataFolder();
    case 35:
    case 46: {
      const QStringList shared = desktop::SystemDataFolders();
      // Takes the first of the system data folders, or gives an empty path when there are none.
      return shared.isEmpty() ? QString() : shared.constFirst();
    }
    default: return {};
  }
}

void PauseSeconds(double seconds, const desktop::Clock& clock) {
  // A zero or negative wait returns without handling any events.
  if (seconds <= 0) return;
  const double start = clock.Seconds();
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The given clock decides when the loop ends; with 2.5 ms left it sleeps 2 + 1 = 3 ms.
    const double left = seconds - (clock.Seconds() - start);
    if (left <= 0) return;
    // Sleep in short steps so events are still handled promptly without spinning a core.
    QThread::msleep(static_cast<unsigned long>(std::min(5.0, left * 1000.0)) + 1);
  }
}

bool FixSpaceBeforeMark(QString& path) {
  const qsizetype cut = LastSeparator(path) + 1;
  const QString folder = path.left(cut);
  QString name = path.mid(cut);
  bool changed = false;
  // Each pair loses its space at its first match only: my file .bmp becomes my file.bmp, and the
  // space inside my file stays.
  for (const char* pair : {" ~", " .", " -"}) {
    const qsizetype at = name.indexOf(QLatin1String(pair));
    if (at >= 0) {
      name.remove(at, 1);
      changed = true;
    }
  }
  path = folder + name;
  return changed;
}

bool RenameSpacedFiles(const QString& root) {
  if (!IsSafeFolderRoot(root)) return false;
  // The root counts toward the limit, so at most 99 subfolders are visited.
  constexpr int kMaxFolders = 100;
  bool changed = false;
  QStringList folders{QDir::cleanPath(root)};

  QDir top(folders.constFirst());
  const QStringList subfolders = top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : subfolders) {
    if (folders.size() >= kMaxFolders) break;
    if (entry.startsWith(QLatin1Char('.'))) continue;
    QString name = entry;
    if (FixSpaceBeforeMark(name) && !QFileInfo::exists(top.filePath(name)) &&
        top.rename(entry, name)) {
      changed = true;
    } else {
      // A folder that was not renamed keeps its old name in the list, so its files are still
      // handled.
      name = entry;
    }
    folders << top.filePath(name);
  }

  for (const QString& folder : folders) {
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files) {
      QString name = file;
      if (!FixSpaceBeforeMark(name)) continue;
      // Never replace another file: any existing entry of the new name counts as taken.
      while (QFileInfo::exists(dir.filePath(name))) {
        // The character before the first dot, or the last character, is doubled until the name is
        // free: a .txt becomes a.txt, then aa.txt.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        const qsizetype at = dot > 0 ? dot - 1 : name.size() - 1;
        name.insert(at, name[at]);
      }
      if (QFile::rename(dir.filePath(file), dir.filePath(name))) changed = true;
    }
  }
  return changed;
}

}  // namespace trinkora
