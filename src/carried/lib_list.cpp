/*
 * Builds and loads the list of symbol libraries that the file selection form offers, and finds
 * library files by code. BuildLibList calls BuildQuikLib only when QuikLib.pro is missing. It then
 * reads that file into LibraryList. Both procedures open and close their files on file number 41
 * of the shared FileTable, one after the other. BuildQuikLib puts the eight fixed category lines
 * ahead of liblist.txt's own lines and runs them all through the same filter. The filter drops
 * comments, excluded codes and codes with no .ARR file. It then sorts what is left and writes it
 * without repeats. Shorten and Shorteer turn paths into upper-cased keys.
 */
#include "carried/lib_list.h"

#include "carried/blank_trim.h"
#include "carried/no_case_path.h"
#include "common/file_utils.h"
#include "common/win1252.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace trinkora::carried {

namespace {

// These are fed to BuildQuikLib ahead of liblist.txt's lines and filtered like them, so a category
// whose library file is missing is dropped. "Pole Tents - POL" yields the code POL.
constexpr const char* kFixedCategories[] = {
    "Pipe and Drape - PIP", "Frame Tents Solid - FRS", "Canopy Tents Solid - CAS",
    "Modular Tents - MOD",  "Gambling - GAM",          "Pole Tents - POL",
    "Clear Span Tents - CLR", "Virtual Reality - VR"};

QString DataFile(const QString& folder, const char* name) {
  return QDir(folder).filePath(QLatin1String(name));
}

// One whole line of an open text file, without its line end, decoded as Windows-1252.
QString ReadWholeLine(QFile& file) {
  QByteArray line = file.readLine();
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return FromWin1252(line);
}

// The code is padded to three characters and its first three are looked up anywhere in excluded.
// With "SNAID ", codes starting "SNA" are dropped, and so are "ID" (as "ID ") and "AID".
bool IsExcluded(const QString& code, const QString& excluded) {
  QString key = code.toUpper();
  while (key.size() < 3) key += QLatin1Char(' ');
  return excluded.contains(key.left(3));
}

// Makes liblist.txt from stdlist.txt when it is missing or empty; false when there is then
// still no source list to read.
bool EnsureSourceList(const CarriedFolders& folders, const QString& libList) {
  if (FileExists(libList)) return true;
  const QString stdList = FindInFolderNoCase(folders.LibraryFolder, QStringLiteral("stdlist.txt"),
                                             EntryKind::File);
  if (stdList.isEmpty()) return false;
  // QFile::copy does not overwrite an existing file, so an empty liblist.txt is removed first.
  QFile::remove(libList);
  return QFile::copy(stdList, libList) && FileExists(libList);
}

}  // namespace

QString LibraryCodeOf(const QString& line) {
  const qsizetype dash = line.indexOf(QLatin1Char('-'));
  // Only the first "-" counts: "A - B - C" gives "B - C", which IsValidLibraryCode then refuses.
  return TrimBlanks(dash < 0 ? line : line.mid(dash + 1)).toUpper();
}

bool IsValidLibraryCode(const QString& code) {
  if (code.isEmpty()) return false;
  return std::all_of(code.begin(), code.end(), [](QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
  });
}

QString LibraryFilePath(const QString& libraryFolder, const QString& code) {
  if (!IsValidLibraryCode(code)) return {};
  return FindInFolderNoCase(libraryFolder, code + QStringLiteral(".ARR"), EntryKind::File);
}

std::unique_ptr<QFile> OpenLibraryFile(const QString& libraryFolder, const QString& code) {
  const QString path = LibraryFilePath(libraryFolder, code);
  if (path.isEmpty()) return nullptr;
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) return nullptr;
  return file;
}

void BuildLibList(LibraryList& list, const CarriedFolders& folders, FileTable& files) {
  // A LibCount above zero marks the list as built for this run. With no data folder, nothing is
  // built or read.
  if (list.LibCount > 0 || folders.DataFolder.isEmpty()) return;
  const QString quikLib = DataFile(folders.DataFolder, "QuikLib.pro");
  if (!FileExists(quikLib)) BuildQuikLib(list, folders, files);

  files.OpenFileAs(kLibListFileNumber, quikLib, QStringLiteral("ILoadLibList"), 0);
  QFile* file = files.File(kLibListFileNumber);
  if (!file) return;
  // A list longer than the table holds stops at its last entry.
  while (!file->atEnd() && list.LibCount < kMaxLibraries) {
    ++list.LibCount;
    list.LibNames[static_cast<std::size_t>(list.LibCount)] =
        ReadWholeLine(*file) + QStringLiteral(" Library");
  }
  files.Close(kLibListFileNumber);
}

void BuildQuikLib(LibraryList& list, const CarriedFolders& folders, FileTable& files) {
  if (folders.DataFolder.isEmpty()) return;
  const QString libList = DataFile(folders.DataFolder, "liblist.txt");
  const bool haveSource = EnsureSourceList(folders, libList);
  list.ExcludedLibCodes += QStringLiteral("SNAID ");
  if (!haveSource) return;

  files.OpenFileAs(kLibListFileNumber, libList, QStringLiteral("IBuildQuikLib"), 0);
  QFile* file = files.File(kLibListFileNumber);
  if (!file) return;
  QStringList accepted{QString()};  // entry 0 stays empty
  int fixed = 0;
  // size counts the empty entry 0, so at most 50 lines are accepted. The first eight passes take a
  // fixed category instead of reading a file line.
  while (!file->atEnd() && accepted.size() <= kMaxLibraries) {
    const QString line = fixed < 8 ? QLatin1String(kFixedCategories[fixed++]) : ReadWholeLine(*file);
    if (line.startsWith(QLatin1Char('\''))) continue;
    const QString code = LibraryCodeOf(line);
    if (IsExcluded(code, list.ExcludedLibCodes)) continue;
    const QString libraryFile = LibraryFilePath(folders.LibraryFolder, code);
    // A line is kept only when its code is valid and its <CODE>.ARR file is found in the library
    // folder.
    if (!libraryFile.isEmpty() && FileExists(libraryFile)) accepted << line;
  }
  files.Close(kLibListFileNumber);

  const int n = static_cast<int>(accepted.size()) - 1;
  if (n == 0) return;
  // Sorting puts repeats next to each other, so the write loop drops a repeat by comparing each
  // entry with the one before it. Entry 0 is empty and no accepted line is, so entry 1 is always
  // written.
  BubbleSortStrings(accepted, 1, n, true);

  files.OpenFileAs(kLibListFileNumber, DataFile(folders.DataFolder, "QuikLib.pro"),
                   QStringLiteral("OBuildQuikLib"), 0);
  QFile* out = files.File(kLibListFileNumber);
  if (!out) return;
  QByteArray text;
  for (int i = 1; i <= n; ++i)
    if (accepted[i] != accepted[i - 1]) text += ToWin1252(accepted[i]) + "\r\n";
  // A list cut short by a full disk would be read as complete in every later run: remove it,
  // so the next run builds it again.
  const bool written = out->write(text) == text.size() && out->flush();
  files.Close(kLibListFileNumber);
  if (!written) QFile::remove(DataFile(folders.DataFolder, "QuikLib.pro"));
}

void BubbleSortStrings(QStringList& list, int first, int last, bool ascending) {
  // Indexes outside the list are clamped. When last is not above first, the inner loop does
  // nothing and one pass ends the sort.
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(list.size()) - 1);
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = first; i < last; ++i) {
      // A case-sensitive compare orders by UTF-16 code units, so "Zebra" sorts before "apple".
      const int order = list[i].compare(list[i + 1], Qt::CaseSensitive);
      if (ascending ? order > 0 : order < 0) {
        list.swapItemsAt(i, i + 1);
        swapped = true;
      }
    }
  }
}

QString Shorten(const QString& path, const QString& ext, const QString& designFolder) {
  QString s = path.toUpper();
  if (!designFolder.isEmpty()) {
    const QString root = designFolder.toUpper();
    const qsizetype rootLength = root.size() + 1;
    // The path must be longer than the folder plus its separator, so a path naming the folder
    // itself is left whole. For example, folder "C:\DESIGNS", path "c:\designs\house.lay" and ext
    // ".lay" give "HOUSE.LAY" and then "HOUSE".
    if (s.size() > rootLength && s.startsWith(root) &&
        (s[root.size()] == QLatin1Char('\\') || s[root.size()] == QLatin1Char('/')))
      s.remove(0, rootLength);
  }
  if (s.size() > 3 && s.right(4) == ext.toUpper()) s.chop(4);
  return s;
}

QString Shorteer(const QString& path) {
  QString s = StoredBareName(path.toUpper());
  const int dot = ExtensionPos(s, QStringLiteral("."));
  // An extension position of 0 or less leaves the name whole.
  if (dot > 0) s = s.left(dot - 1);
  const qsizetype colon = s.indexOf(QLatin1Char(':'));
  // Text up to and including the first ":" is dropped, so "A:HOUSE" gives "HOUSE".
  if (colon >= 0) s = s.mid(colon + 1);
  return s;
}

}  // namespace trinkora::carried
