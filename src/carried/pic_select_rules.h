#pragma once
// The picture browser's rules as plain functions: folders and captions, the picture filter,
// display and import names, the page grid, the picture fit, paging, the mouse-to-cell mapping
// and the saved-page list. The browser form (pic_select_dialog.h) and the one-shot picture
// tasks (pic_select_tasks.h) are built over them.
//
// Folder texts are joined with "/" and a shown folder always ends in "/". Folder comparisons
// are exact and case-sensitive: a start folder spelled differently is not one of the known ones.

#include "carried/carried_state.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace trinkora::carried {

// The picture types the browser lists.
inline constexpr const char* kPicExts = ".BMP.JPG.PNG";
// The most names a folder listing keeps; further pictures are not shown.
inline constexpr int kMaxPictureNames = 1001;
// "Picture Size.." items: the item index + 4 is the rows per page.
inline constexpr int kFirstRowsPerPage = 4;
inline constexpr int kLastRowsPerPage = 9;
inline constexpr int kDefaultRowsPerPage = 6;  // "Smallish"
inline constexpr int kFolderKeyLength = 50;

// The caption of the "Picture Size.." items, 0 to 5.
QStringList PictureSizeCaptions();
// The captions of the nine folder buttons, 0 to 8.
QStringList QuickSelectCaptions();

// The folder a folder button shows (ends in "/"); "" for an index outside 0 to 8.
QString QuickSelectFolder(int index, const CarriedFolders& folders);
// The three folders a browser may start in: This Design, My Art and the House art.
QString DesignShown(const CarriedFolders& folders);
QString MyArtShown(const CarriedFolders& folders);
QString HouseArtShown(const CarriedFolders& folders);
// The folder the browser starts in: the requested one with "/" appended, unless it is none of
// the three known folders (exact spelling), when it is the House art folder.
QString StartFolder(const QString& requested, const CarriedFolders& folders);
// The folder upper-cased, padded with blanks or cut to 50 characters.
QString FolderKeyOf(const QString& folder);

enum class ImporterState { Unchanged, Enabled, Disabled };
struct CaptionRule {
  QString caption;
  ImporterState importer = ImporterState::Unchanged;
};
// The form caption for the folder shown, and what it does to the "Import Picture" button.
CaptionRule CaptionFor(const QString& currentFolder, const CarriedFolders& folders);
// Whether the pop-up's "Delete" and "Rename..." are enabled under this caption.
bool FileCommandsEnabled(const QString& caption);

// Whether a file name is listed: its last four characters, upper-cased, occur anywhere in
// exts (so "x.JPG" and also "xP.JP" are listed).
bool IsListedPicture(const QString& name, const QString& exts = QString::fromLatin1(kPicExts));
// The listed pictures of a folder: regular files only, names beginning with "." left out,
// sorted by name without regard to case; at most kMaxPictureNames. A missing or empty folder
// text lists nothing.
QStringList ListPictures(const QString& folder);

// The display name of a picture path: after the last separator ("/" or "\") when there is
// one, unchanged; else upper-cased, without a leading designFolder/JPG/ and without ext.
QString ShortenJPG(const QString& path, const QString& ext, const QString& designFolder);

// The import box: the default answer (the upper-cased file name less its last four
// characters), the prompt and the title.
QString ImportDefaultAnswer(const QString& picturePath);
QString ImportPrompt(const QString& projectDisplayName);
inline constexpr const char* kImportTitle = "Enter Name";
// The file name an import answer saves as: the answer cut before its first "." after its last
// separator, with ".PNG" appended. Only the last part of a path is kept, so an import always
// lands directly in the project folder; an answer that leaves no name ("", ".", "..", only a
// separator or only an extension) gives nothing.
std::optional<QString> ImportFileName(const QString& answer);
// Whether the picture file is copied unchanged (it is a PNG by its own extension) rather than
// converted.
bool ImportCopiesUnchanged(const QString& picturePath);
// The text of the "How to Import" box.
QString HowToImportText();
inline constexpr const char* kHowToImportTitle = "How to Import";

// ---- The page grid. Every value is in pixels.
struct PicGrid {
  int RowsPerPage = kDefaultRowsPerPage;
  int BaseCell = 1;
  int CellWidth = 1;
  int CellHeight = 1;
  int RowGap = 0;
  int Margin = 2;
  int LastCol = 0;
  int LastRow = 0;
  int CellsPerPage = 1;
  float CellAspect = 1.0f;
};
// Divides a width x height page into cells for rowsPerPage. The base cell is at least one
// pixel; a page lower than a base cell has one row.
PicGrid FigureCellSize(double width, double height, int rowsPerPage);
// The highest page number for the last picture index (-1 when there is none).
int LastPageOf(int lastIndex, int cellsPerPage);
// One past the last picture index shown on the page that starts at firstIndex.
int EndIndexOf(int firstIndex, int cellsPerPage, int lastIndex);

struct PictureFit {
  int width = 0;   // drawn size
  int height = 0;
  int x = 0;       // top left in the page
  int y = 0;
};
// A picture of the given size fitted into cell (col, row) less the margin, centred; nothing
// for a picture with no area.
std::optional<PictureFit> FitPicture(int pictureWidth, int pictureHeight, const PicGrid& grid,
                                     int col, int row);
// The area a press inverts and the release restores: the cell plus the margin.
struct CellBox {
  int x = 0, y = 0, width = 0, height = 0;
};
CellBox PressedCellBox(const PicGrid& grid, int col, int row);

struct CellHit {
  int col = 0;
  int row = 0;
  int index = 0;  // picture index
};
// The picture under a page position in pixels: a position right of the last column or below
// the last row takes that column or row; a position left of or above the page, or a cell at or
// past endIndex, is an empty cell (nothing).
std::optional<CellHit> CellAt(int x, int y, const PicGrid& grid, int firstIndex, int endIndex);
// A position in twips as pixels, rounded halves to even.
int TwipsToPixels(double twips, double twipsPerPixel);

// ---- The saved-page list: 25 records kept first in, first out. The form empties it at load,
// on a size change and per folder on "Refresh"; nothing fills it.
struct SavedPageRecord {
  std::int16_t Slot = 0;
  QString Folder;  // a folder key
  std::int16_t Page = 0;
};
class SavedPageList {
 public:
  static constexpr int kSize = 25;
  void Clear() { LastSlot = -1; }
  bool FindSavedPage(int page, const QString& folderKey);
  // Takes the next record (the oldest one's slot once all 25 are in use); the caller fills
  // Folder and Page of Records[CurrentSlot].
  void FindBlankSavedPage();
  void RemoveFolderSavedPages(const QString& folderKey);

  std::array<SavedPageRecord, kSize> Records{};
  int LastSlot = -1;
  int CurrentSlot = 0;
};

}  // namespace trinkora::carried
