#pragma once
// File and folder routines shared by the whole program: existence tests, name splitting,
// emptying and deleting folders, a logged file delete, the desktop folder and a pause that
// keeps the window alive.
//
// The name routines accept both "/" and "\" as folder separators, so paths written into
// documents made on Windows split the same way as our own.

#include "platform/desktop/clock.h"
#include "platform/desktop/prompts.h"

#include <QString>

#include <cstdint>

namespace trinkora {

class ErrorLogger;

// Set by every FileExists call that could open its file: true when that file has length 0.
extern bool FileIsEmpty;

bool FolderExists(const QString& path);
// The universal test for a usable file: true only for a readable regular file that is not
// empty. A folder, a missing or unreadable file and an empty file are all false; one trailing
// separator is ignored.
bool FileExists(const QString& path);
// Why FileExists(path) is false when something does lie at path: the reason a regular file
// cannot be opened there ("it is a named pipe, not a regular file.", "it is a folder, not a
// file.", the system's text for a file that cannot be read). Empty when nothing is there (a
// link that leads nowhere included) or the file opens, so that it is only empty.
QString WhyNoUsableFile(const QString& path);

// The bare file name in its own case: after the last separator, before the last ".", without
// a drive prefix such as "C:".
QString FileTitleOf(const QString& path);
QString ShorteerKeepCase(const QString& path);
// 1-based position of the first part in path at or after the last separator; 0 when none.
int InStrInFileName(const QString& path, const QString& part);
// 1-based position of the last part in path when it is not before the last separator; else 0.
int ExtensionPos(const QString& path, const QString& part);

// A folder that a delete or a walk may start at: named, absolute and not the root.
bool IsSafeFolderRoot(const QString& path);

// Creates the folder (one level) when missing; otherwise deletes every file directly in it,
// keeping subfolders and the files the user may not write to. Refuses an empty, relative or
// root folder. False when anything failed or a file stayed.
bool ClearOrCreateFolder(const QString& folder);

// Deletes the folder with everything in it. An empty, relative or root path is refused with
// "Malformed DeleteFolder name: "; a missing folder gives false silently; a failure shows
// "Could not delete: " unless quiet.
bool DeleteFolder(const QString& path, bool quiet, desktop::Prompts& prompts);

// Deletes a file; a failure goes to the error logger, whose Retry tries again.
bool DeleteFileLogged(const QString& path, const QString& callerName, std::int16_t step,
                      ErrorLogger& logger);

QString GetDesktopPath();
// A special folder by its classic number (16 desktop, 5 documents, 26 and 28 application data,
// 35 shared application data, 46 shared documents); empty for any other.
QString ShellFolderPath(std::int32_t folderId);

// Lets window events run until seconds have passed on the monotonic clock; returns at once,
// without running events, for seconds <= 0.
void PauseSeconds(double seconds, const desktop::Clock& clock);

// In the name after the last separator, the first " ~", " ." and " -" each lose their blank.
// True when a blank was removed.
bool FixSpaceBeforeMark(QString& path);

// Repairs names with a blank before "~", "." or "-" in root and its direct subfolders (at most
// 100 folders); a file whose new name is taken gets the letter before its first "." repeated
// until the name is free. Refuses an empty, relative or root folder. True when a name changed.
bool RenameSpacedFiles(const QString& root);

}  // namespace trinkora
