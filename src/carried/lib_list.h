#pragma once
// The list of symbol libraries that the carried file selection form offers.
//
// A symbol library is a file <CODE>.ARR in LibraryFolder. The user-editable liblist.txt in
// DataFolder (a copy of LibraryFolder's stdlist.txt until the user changes it) names the
// wanted libraries, one "Category - CODE" line each, "'" starting a comment. BuildQuikLib turns
// it into QuikLib.pro: eight fixed categories first, then the file's lines, keeping those whose
// library file exists, sorted and without repeats, at most 50. BuildLibList loads QuikLib.pro
// into LibNames once per run (delete QuikLib.pro to pick up an edited liblist.txt).
//
// Library codes come from a file the user edits, so a code names a file only when it is made
// of A-Z, 0-9 and "_"; the file is then looked up without regard to case (no_case_path.h).
// Text files are read as Windows-1252 with CR LF or LF line ends and written with CR LF.

#include "carried/carried_state.h"
#include "common/file_table.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

namespace trinkora::carried {

inline constexpr int kMaxLibraries = 50;

struct LibraryList {
  // Entries 1 to LibCount are used, each a line of QuikLib.pro followed by " Library";
  // entry 0 stays empty.
  std::array<QString, kMaxLibraries + 1> LibNames;
  // 0 until the list is built in this run; nothing resets it.
  std::int16_t LibCount = 0;
  // Grows by "SNAID " with every rebuild of QuikLib.pro.
  QString ExcludedLibCodes;
};

// File numbers the two procedures open their files on.
inline constexpr std::int16_t kLibListFileNumber = 41;

// Fills list unless it is built already. Builds QuikLib.pro first when it is missing or
// empty. A failed open shows the file table's "File Open Error" box; after Ignore the list
// stays unbuilt.
void BuildLibList(LibraryList& list, const CarriedFolders& folders, FileTable& files);

// Rebuilds QuikLib.pro from liblist.txt (copied from stdlist.txt when missing or empty). Writes
// nothing when no line is accepted or there is no source list at all.
void BuildQuikLib(LibraryList& list, const CarriedFolders& folders, FileTable& files);

// The code of a liblist.txt line: the text after its first "-" (or the whole line), trimmed
// and upper-cased.
QString LibraryCodeOf(const QString& line);
// True for a code that may name a library file: one or more of A-Z, 0-9 and "_".
bool IsValidLibraryCode(const QString& code);
// The library file of code in libraryFolder, found without regard to case; empty when the
// code is not valid or the file is missing.
QString LibraryFilePath(const QString& libraryFolder, const QString& code);

// The library file of code opened for reading only (never created); null when the code is
// not valid or the file is missing or cannot be read.
std::unique_ptr<QFile> OpenLibraryFile(const QString& libraryFolder, const QString& code);

// Sorts entries first to last of list in place by character codes (case-sensitive: every
// upper-case letter before every lower-case one), repeating passes until one swaps nothing.
// Indexes outside the list are held to it.
void BubbleSortStrings(QStringList& list, int first, int last, bool ascending);

// The upper-cased key of a path below designFolder: the folder and one separator ("\" or "/")
// dropped from its front, and the four-character extension ext (".LAY") from its end. An empty
// designFolder strips nothing.
QString Shorten(const QString& path, const QString& ext, const QString& designFolder);

// The upper-cased bare file name of a path: after the last "\" or "/", before the extension's
// dot, after the first ":".
QString Shorteer(const QString& path);

}  // namespace trinkora::carried
