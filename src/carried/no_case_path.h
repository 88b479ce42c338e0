#pragma once
// Finding files named by Windows data on a case-sensitive file system.
//
// Names stored by the carried forms' data files were written on Windows: they may use "\" or
// "/" as separators and any mix of upper and lower case. These helpers split such names on
// both separators and look each part up inside its folder without regard to case: the exact
// spelling wins, otherwise the first entry in name order that matches ignoring case.
//
// A folder whose text is empty is never searched: an empty base would otherwise read as the
// file system's root. A part "." or ".." is refused, so a stored name never climbs out of the
// folder it is looked up in.

#include <QString>
#include <QStringList>

namespace trinkora::carried {

// The parts of a stored name split on "\" and "/", empty parts dropped.
QStringList SplitStoredName(const QString& stored);

// The text after the last "\" or "/" of a stored name (all of it when it has neither).
QString StoredBareName(const QString& stored);

// The path of the entry called name directly in folder, matched without regard to case; empty
// when folder is empty, name is empty, ".", "..", holds a separator, or nothing matches.
// kind: which entries count.
enum class EntryKind { File, Folder, Any };
QString FindInFolderNoCase(const QString& folder, const QString& name, EntryKind kind = EntryKind::Any);

// A stored relative name ("House\\BRICK.BMP" or "house/brick.bmp") looked up part by part below
// folder, the last part as a regular file and the ones before it as folders. Empty when any
// part is missing or refused, or folder is empty.
QString ResolveFileNoCase(const QString& folder, const QString& storedRelative);

// True for a regular file at exactly this path (no case folding, no wildcards).
bool IsRegularFile(const QString& path);

}  // namespace trinkora::carried
