/*
 * Implements the browser's rules as free functions that keep no state, apart from SavedPageList,
 * whose records and slot counters change in place. The folder functions all build on
 * QuickSelectFolder, so StartFolder and CaptionFor compare against the same spellings the folder
 * buttons produce. FigureCellSize produces the PicGrid that FitPicture, PressedCellBox and CellAt
 * then read, so those place pictures and hits by whatever grid was figured last.
 */
#include "carried/pic_select_rules.h"

#include "common/rounding.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace trinkora::carried {

namespace {

// Appends "/" only when it is missing, so "X" and "X/" both become "X/".
QString WithSlash(const QString& folder) {
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Takes whichever separator comes last, "/" or "\", or -1 when the path has neither.
int LastSeparator(const QString& path) {
  return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

}  // namespace

QStringList PictureSizeCaptions() {
  return {"Large", "Medium", "Smallish", "Small", "Smaller", "Smallest"};
}

QStringList QuickSelectCaptions() {
  return {"Global", "This Design", "JPG",     "My Art", "Tentwise Art",
          "Object", "Sky",         "Outside", "People"};
}

// Buttons 0 and 1 show the root of their folder, and the others show a named subfolder. Every
// result ends in "/" so that it matches what WithSlash makes of a requested folder.
QString QuickSelectFolder(int index, const CarriedFolders& f) {
  switch (index) {
    case 0: return f.GlobalFolder + u'/';
    case 1: return f.DesignFolder + u'/';
    case 2: return f.DesignFolder + QStringLiteral("/JPG/");
    case 3: return f.GlobalFolder + QStringLiteral("/My Art/");
    case 4: return f.ArtFolder + QStringLiteral("/House/");
    case 5: return f.ArtFolder + QStringLiteral("/Object/");
    case 6: return f.ArtFolder + QStringLiteral("/Sky/");
    case 7: return f.ArtFolder + QStringLiteral("/Outside/");
    case 8: return f.ArtFolder + QStringLiteral("/People/");
    default: return {};
  }
}

QString DesignShown(const CarriedFolders& f) { return QuickSelectFolder(1, f); }
QString MyArtShown(const CarriedFolders& f) { return QuickSelectFolder(3, f); }
QString HouseArtShown(const CarriedFolders& f) { return QuickSelectFolder(4, f); }

QString StartFolder(const QString& requested, const CarriedFolders& f) {
  // The slash is added before the comparison, so a request given without its trailing "/" still
  // matches a known folder.
  const QString folder = WithSlash(requested);
  if (folder == DesignShown(f) || folder == MyArtShown(f) || folder == HouseArtShown(f))
    return folder;
  return HouseArtShown(f);
}

QString FolderKeyOf(const QString& folder) {
  // The key is upper-cased and cut at 50 characters. Two folders that agree in their first 50
  // upper-cased characters therefore share one key in the saved-page list.
  return folder.toUpper().leftJustified(kFolderKeyLength, u' ', true);
}

// Only My Art and the House art change the importer button. The design folder and any other folder
// leave it as it was.
CaptionRule CaptionFor(const QString& current, const CarriedFolders& f) {
  if (current == DesignShown(f)) return {QStringLiteral("Pictures in This Project")};
  if (current == MyArtShown(f))
    return {QStringLiteral("Pictures in My Art"), ImporterState::Enabled};
  if (current == HouseArtShown(f))
    return {QStringLiteral("Pictures in Tentwise Art"), ImporterState::Disabled};
  return {QStringLiteral("Click a button to show some art")};
}

bool FileCommandsEnabled(const QString& caption) {
  // Among the captions CaptionFor gives, only "Pictures in My Art" contains "My" in this case.
  return caption.contains(QStringLiteral("My"), Qt::CaseSensitive);
}

bool IsListedPicture(const QString& name, const QString& exts) {
  // An empty name gives an empty tail, which is refused here, because an empty string is contained
  // in any text.
  const QString tail = name.right(4).toUpper();
  return !tail.isEmpty() && exts.contains(tail, Qt::CaseSensitive);
}

QStringList ListPictures(const QString& folder) {
  QStringList names;
  if (folder.isEmpty()) return names;
  const QDir dir(folder);
  // Only files are listed, with "." and ".." excluded, sorted by name without regard to case.
  const QStringList files =
      dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : files) {
    // The cap counts listed pictures only, so skipped files do not use up any of the
    // kMaxPictureNames places.
    if (name.startsWith(u'.') || !IsListedPicture(name)) continue;
    names.push_back(name);
    if (names.size() == kMaxPictureNames) break;
  }
  return names;
}

QString ShortenJPG(const QString& path, const QString& ext, const QString& designFolder) {
  const int cut = LastSeparator(path);
  if (cut >= 0) return path.mid(cut + 1);
  // This branch is reached only when the path has no separator at all.
  QString rest = path.toUpper();
  const QString prefix = (designFolder + QStringLiteral("/JPG/")).toUpper();
  if (rest.size() > prefix.size() && rest.startsWith(prefix)) rest = rest.mid(prefix.size());
  if (rest.size() > 3 && rest.endsWith(ext.toUpper())) rest.chop(4);
  return rest;
}

QString ImportDefaultAnswer(const QString& picturePath) {
  QString name = picturePath.mid(LastSeparator(picturePath) + 1);
  // Without a separator, the name is taken after a drive colon, so "C:tree.png" gives "TREE".
  // "C:\Art\Tree.jpg" also gives "TREE". Names shorter than four characters become empty.
  if (LastSeparator(picturePath) < 0) name = picturePath.mid(picturePath.lastIndexOf(u':') + 1);
  name = name.toUpper();
  name.chop(std::min<qsizetype>(4, name.size()));
  return name;
}

QString ImportPrompt(const QString& projectDisplayName) {
  QString project = projectDisplayName;
  while (project.endsWith(u' ')) project.chop(1);
  return QStringLiteral("Enter New Name or Click OK\n\nImage will be imported into project ") +
         project;
}

std::optional<QString> ImportFileName(const QString& answer) {
  // For example, "a/b.c.d" keeps "b.c.d", is cut at its first dot to "b", and returns "b.PNG". For
  // ".", the cut leaves nothing, so nothing is returned.
  QString name = answer.mid(LastSeparator(answer) + 1);
  const int dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.trimmed().isEmpty()) return std::nullopt;
  return name + QStringLiteral(".PNG");
}

bool ImportCopiesUnchanged(const QString& picturePath) {
  return picturePath.right(4).toUpper() == QStringLiteral(".PNG");
}

QString HowToImportText() {
  return QStringLiteral(
      "Find the art you want to import\n"
      "using the controls above.\n"
      "\n"
      "Once it is displayed, click on the image\n"
      "to import the art as a PNG file into your\n"
      "current project.  \n"
      "\n"
      "When you have imported all of the art\n"
      "you want, click X (at upper-right) to exit.");
}

PicGrid FigureCellSize(double width, double height, int rowsPerPage) {
  PicGrid g;
  g.RowsPerPage = rowsPerPage;
  // Example: a 650 x 600 page at 6 rows gives a base cell of 100. That is 6 columns of round(50 /
  // 6 + 100) = 108 pixels, 6 rows of 100 pixels, CellsPerPage 36, and CellAspect 106 / 98.
  g.BaseCell = std::max(1, RoundToInt(height / std::max(1, rowsPerPage)));
  const int w = std::max(1, RoundToInt(width));
  if (w < g.BaseCell) {
    g.CellWidth = w;
    g.LastCol = 0;
  } else {
    // The width left over after whole base cells is spread evenly over the columns, so the cells
    // fill the page width.
    const int cols = w / g.BaseCell;
    const int rest = w - cols * g.BaseCell;
    g.CellWidth = RoundToInt(static_cast<double>(rest) / cols + g.BaseCell);
    g.LastCol = cols - 1;
  }
  const int h = std::max(1, RoundToInt(height));
  const int step = g.RowGap + g.BaseCell;
  if (h < step) {
    g.CellHeight = h;
    g.LastRow = 0;
  } else {
    const int rows = h / step;
    const int rest = h - rows * step;
    g.CellHeight = RoundToInt(static_cast<double>(rest) / rows + g.BaseCell);
    g.LastRow = rows - 1;
  }
  g.CellsPerPage = (g.LastRow + 1) * (g.LastCol + 1);
  // The inner height is kept at least 1 so that the aspect is never divided by zero or a negative
  // value.
  const int inner = std::max(1, g.CellHeight - g.Margin);
  g.CellAspect = static_cast<float>(g.CellWidth - g.Margin) / static_cast<float>(inner);
  return g;
}

int LastPageOf(int lastIndex, int cellsPerPage) {
  // Example: a last index of 72 with 36 cells per page gives page 2.
  return cellsPerPage > 0 ? lastIndex / cellsPerPage : 0;  // -1 \ n is 0
}

int EndIndexOf(int firstIndex, int cellsPerPage, int lastIndex) {
  // Example: a first index of 36, 36 cells and a last index of 50 give 51, so the last page shows
  // 15 pictures.
  return std::min(firstIndex + cellsPerPage, lastIndex + 1);
}

std::optional<PictureFit> FitPicture(int pictureWidth, int pictureHeight, const PicGrid& g,
                                     int col, int row) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return std::nullopt;
  const float aspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
  PictureFit fit;
  // A picture narrower than the cell fills the inner height, and otherwise it fills the inner
  // width. Example: a 140 x 100 picture in a 100 x 100 cell with margin 2 is drawn 98 x 70 at (1,
  // 15) in cell (0, 0).
  if (aspect < g.CellAspect) {
    fit.height = g.CellHeight - g.Margin;
    fit.width = RoundToInt(static_cast<double>(g.CellHeight - g.Margin) * aspect);
  } else {
    fit.width = g.CellWidth - g.Margin;
    fit.height = RoundToInt(static_cast<double>(g.CellWidth - g.Margin) / aspect);
  }
  fit.width = std::max(1, fit.width);
  fit.height = std::max(1, fit.height);
  fit.x = RoundToInt((g.CellWidth - fit.width) / 2.0 + col * g.CellWidth);
  fit.y = RoundToInt((g.CellHeight - fit.height) / 2.0 + row * (g.CellHeight + g.RowGap));
  return fit;
}

CellBox PressedCellBox(const PicGrid& g, int col, int row) {
  return {col * g.CellWidth, row * (g.CellHeight + g.RowGap), g.CellWidth + g.Margin,
          g.CellHeight + g.Margin + g.RowGap};
}

std::optional<CellHit> CellAt(int x, int y, const PicGrid& g, int firstIndex, int endIndex) {
  if (x < 0 || y < 0) return std::nullopt;
  CellHit hit;
  // Positions past the last column or row are clamped to it. Example: with 100-pixel cells, 6
  // columns and first index 36, (250, 120) is column 2, row 1, index 44.
  hit.col = std::min(x / std::max(1, g.CellWidth), g.LastCol);
  hit.row = std::min(y / std::max(1, g.CellHeight + g.RowGap), g.LastRow);
  hit.index = firstIndex + hit.row * (g.LastCol + 1) + hit.col;
  if (hit.index >= endIndex) return std::nullopt;
  return hit;
}

int TwipsToPixels(double twips, double twipsPerPixel) {
  return RoundToInt(twips / twipsPerPixel);
}

bool SavedPageList::FindSavedPage(int page, const QString& folderKey) {
  // Only records 0 to LastSlot are searched and the first match wins. On a miss, CurrentSlot is
  // left as it was.
  for (int i = 0; i <= LastSlot; ++i) {
    if (Records[i].Page == page && Records[i].Folder == folderKey) {
      CurrentSlot = i;
      return true;
    }
  }
  return false;
}

void SavedPageList::FindBlankSavedPage() {
  ++LastSlot;
  if (LastSlot < kSize) {
    CurrentSlot = LastSlot;
    Records[LastSlot].Slot = static_cast<std::int16_t>(LastSlot);
    return;
  }
  LastSlot = kSize - 1;
  // When the list is full, the oldest record is rotated to the last place and becomes the one the
  // caller overwrites.
  std::rotate(Records.begin(), Records.begin() + 1, Records.end());
  CurrentSlot = kSize - 1;
}

void SavedPageList::RemoveFolderSavedPages(const QString& folderKey) {
  int i = 0;
  while (i <= LastSlot) {
    if (Records[i].Folder == folderKey) {
      // The removed record goes just behind the records in use; the rest move up one place.
      std::rotate(Records.begin() + i, Records.begin() + i + 1, Records.begin() + LastSlot + 1);
      --LastSlot;
    } else {
      ++i;
    }
  }
}

}  // namespace trinkora::carried
