#pragma once
// The rules of the carried file selection form that need no window: option definitions, the
// passed name, placement, the show-type list, where the file list comes from, the library
// index, the full path of a list item, its preview and the preview's fitted rectangle.
//
// Names here are the form's own texts: upper-cased, written on Windows, with "\" or "/"
// between folders. Folders are joined with "/" (JoinName). Names are found on the disk only
// through ResolveName, which matches every part without regard to case and reads relative
// names against an explicit base folder (the process's current folder is never used).
//
// Type lists (".LAY.ARR.VEW") are compared by their four-character slots, never by substring,
// so "Y.AR" is not taken for a type inside ".LAY.ARR".

#include "carried/lib_list.h"
#include "carried/no_case_path.h"

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace trinkora::carried {

// Every type the form knows, in the order of its show list; the last is ".X" and two blanks.
inline constexpr const char* kMasterTypes =
    ".PLN.ROO.ARR.VEW.LAY.PNT.FUR.GLO.LIB.LIS.MDB.WMF.BMP.JPG.VRM.DXF.WIZ.X  ";

// True when ext (four characters) is one of the four-character slots of list.
bool TypeListHas(const QString& list, const QString& ext);

// folder and name joined with "/"; name alone when folder is empty.
QString JoinName(const QString& folder, const QString& name);
// The text after the last "\" or "/".
QString NamePart(const QString& name);
// True when name has a "." after its last separator.
bool HasExtension(const QString& name);
// True for a plain name that may be placed in a folder: not empty, not "." or "..", without
// "\", "/" or ":".
bool IsPlainName(const QString& name);

// The file a form name stands for: absolute names ("/...") from the root, others below base;
// every part matched without regard to case. Empty when any part is missing or refused ("",
// ".", ".."), or a relative name meets an empty base.
QString ResolveName(const QString& base, const QString& name, EntryKind kind = EntryKind::File);

// A type as a file name ending: ".X  " loses its blanks, which no file name here carries.
QString TypeSuffix(const QString& type);
// The type of a form name: its last four characters, or ".X  " for a name ending ".X".
QString NameType(const QString& name);
// A common-dialog filter ("Plans (*.pln)|*.pln|...") as a Qt filter, each pattern in lower and
// upper case ("Plans (*.pln *.PLN)"), since file names here are matched by case.
QString QtFilterFromPipes(const QString& pipes);

// The companion preview of a design file: the next-to-last character replaced by "@"
// (HOUSE.FUR -> HOUSE.F@R). Names shorter than two characters are returned unchanged.
QString CompanionName(const QString& name);

// One entry of the caller's option strings: "~" greys it out, "^" starts its type list.
struct OptionDef {
  QString caption;   // without "~" and without the type list
  QString types;     // upper-cased; empty when the entry has none
  bool hasTypes = false;
  bool disabled = false;
  bool tall = false;  // the caption mentions "a new version" and needs three lines
};
OptionDef ParseOption(const QString& entry);

// Kill and album buttons: which of the two shows.
struct KillAlbum {
  bool kill = false;
  bool album = false;
};
KillAlbum FixKillRule(bool nameBoxEmpty, const QString& showType, bool libraryMode,
                      bool loadMode);

// What set-up makes of the name passed in. exists: whether a form name is an existing,
// non-empty file.
struct PassedNameSetup {
  QString passedCaption;
  QString fileNameBox;
  QString previewFile;
  bool previewFound = false;
};
PassedNameSetup SetUpPassedName(const QString& selectedName, const QString& projectDirKey,
                                const QString& showType,
                                const std::function<bool(const QString&)>& exists);

// Left and top (twips) of a form of formSize centred on host and kept on the screen.
QPoint CentreOnHost(const QRect& host, const QSize& formSize, const QSize& screenSize);

// The show-type list for the allowed types.
struct ShowListRequest {
  QString allowedExts;
  QString showType;
  QString libraryName;                  // the current library's code, e.g. POL
  const LibraryList* libraries = nullptr;
  std::array<bool, 5> wizardPresent{};  // kinds 0 local .. 4 global
  std::int16_t wizardKind = 0;
};
struct ShowList {
  QStringList entries;
  QString dialogFilter;  // "Label (*.ext)|*.ext|" pairs
  int selected = 0;
};
ShowList BuildShowList(const ShowListRequest& request);
// The type of a show-list entry: its last four characters.
QString ShowTypeOfEntry(const QString& entry);
// The entry text of library i of the list: three blanks, the name, padding to 70, ".LIB".
QString LibraryEntryText(const QString& libName);

// Where the file list comes from.
struct ListSourceRequest {
  QString showType;
  QString showText;  // the chosen show-list entry
  bool kitMode = false, libraryMode = false, formPagesMode = false;
  std::int16_t scaleLoadState = 0;
  bool dxfOptionChosen = false;
  QString globalFolder, libraryFolder, scaleFolder, filesFolder, projectDirKey;
  std::array<QString, 4> wizardFolders;
  QString globalWizardFolder;
};
struct ListSource {
  enum class Branch { Wizard, KitFurniture, Library, PlainFolder } branch = Branch::PlainFolder;
  QString folder;    // folder listed (a form name); empty lists nothing
  QString pattern;   // file pattern in that folder, e.g. "*.LAY"
  bool inBase = false;                    // the folder is the base folder itself (no project)
  bool skipNew = false;                   // "##NEW##" is not listed
  std::optional<std::int16_t> wizardKind;  // set by the wizard branch when its folder is known
  QString libraryName;                     // library branch: the code from the show text
};
ListSource ChooseListSource(const ListSourceRequest& request);

// Files (not folders, not dot files) in folder whose names match pattern without regard to
// case ("*" any run, "?" one character; trailing blanks of the pattern ignored), sorted by
// name without regard to case.
QStringList ListFolderNoCase(const QString& folder, const QString& pattern);
// A listed file's item name: up to its last "." for the plain-folder branch, else without its
// last four characters.
QString ListItemName(const QString& file, ListSource::Branch branch);

// One piece of a library index: "NAME 57".
struct LibIndexEntry {
  QString name;
  std::int32_t record = 0;
};
// Lines starting "###" (after trimming), lines without a blank and record numbers that do not
// fit 32 bits are passed over.
std::vector<LibIndexEntry> ParseLibraryIndex(const QStringList& lines);
// The text lines of a file (Windows-1252, CR LF or LF); nullopt when it cannot be read.
std::optional<QStringList> ReadTextLines(const QString& path);

// Columns of the multi-column list: listWidth / (widest + 12), at least 1.
int ListColumns(int listWidth, int widestText);

// The full path of a list item T (7.109's order of rules).
struct ItemPathRequest {
  ListSourceRequest source;
  std::int16_t wizardKind = 0;
};
QString ItemFullPath(const ItemPathRequest& request, const QString& item);

// What the preview shows for a chosen item.
struct PreviewChoice {
  enum class Kind { None, KitPicture, Picture, FittedPicture } kind = Kind::None;
  QString file;  // form name of the picture
};
PreviewChoice ChoosePreview(const QString& fullPath,
                            const std::function<bool(const QString&)>& exists);

// The rectangle a w x h picture is drawn into in the 96 x 96 preview: fitted into the inner
// 84 x 84 square, 6 pixels from the edges, centred across.
QRectF PreviewFitRect(double w, double h);

}  // namespace trinkora::carried
