/*
 * Resolves names stored on Windows against the real file system. SplitStoredName breaks a stored
 * name into parts. ResolveFileNoCase walks the parts with FindInFolderNoCase, and each found path
 * becomes the folder for the next part. The folder is listed only when the exact spelling misses.
 */
#include "carried/no_case_path.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace trinkora::carried {

namespace {

bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// A name holding a separator would reach into a subfolder and skip the part-by-part lookup.
bool IsRefusedName(const QString& name) {
  return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
         std::any_of(name.begin(), name.end(), IsSeparator);
}

bool KindMatches(const QFileInfo& info, EntryKind kind) {
  switch (kind) {
    case EntryKind::File: return info.isFile();
    case EntryKind::Folder: return info.isDir();
    case EntryKind::Any: return info.exists();
  }
  return false;
}

}  // namespace

// "A\\\\B/C" gives A, B, C; leading or doubled separators add no empty parts, so a rooted name is
// still looked up below folder.
QStringList SplitStoredName(const QString& stored) {
  QStringList parts;
  QString part;
  for (QChar c : stored) {
    if (IsSeparator(c)) {
      if (!part.isEmpty()) parts << part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.isEmpty()) parts << part;
  return parts;
}

QString StoredBareName(const QString& stored) {
  // Scans from the end; a trailing separator gives an empty name.
  for (qsizetype i = stored.size(); i > 0; --i)
    if (IsSeparator(stored[i - 1])) return stored.mid(i);
  return stored;
}

QString FindInFolderNoCase(const QString& folder, const QString& name, EntryKind kind) {
  if (folder.isEmpty() || IsRefusedName(name)) return {};
  const QDir dir(folder);
  const QFileInfo exact(dir.filePath(name));
  // An exact hit of the wrong kind falls through to the listing, where another case variant may
  // match.
  if (KindMatches(exact, kind)) return exact.filePath();
  // Sorted by name, so two entries that differ only in case always resolve the same way.
  const QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDir::Name);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
    const QFileInfo info(dir.filePath(entry));
    if (KindMatches(info, kind)) return info.filePath();
  }
  return {};
}

QString ResolveFileNoCase(const QString& folder, const QString& storedRelative) {
  const QStringList parts = SplitStoredName(storedRelative);
  if (parts.isEmpty()) return {};
  QString current = folder;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    // Only the last part must be a regular file; the parts before it must be folders.
    const bool last = i + 1 == parts.size();
    current = FindInFolderNoCase(current, parts[i], last ? EntryKind::File : EntryKind::Folder);
    // An empty result ends the walk, because it would not be searched as a folder.
    if (current.isEmpty()) return {};
  }
  return current;
}

bool IsRegularFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace trinkora::carried
