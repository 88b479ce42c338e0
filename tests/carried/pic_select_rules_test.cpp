// The picture browser's rules as tables: folders, captions, the picture filter, names, the
// grid, the fit, paging, mouse-to-cell and the saved-page list.
#include "carried/pic_select_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace trinkora::carried {
namespace {

// Fixed roots with no trailing slashes; every expected path below is built on them, and the
// results add the slash.
CarriedFolders Folders() {
  CarriedFolders f;
  f.DesignFolder = "/d/Proj";
  f.GlobalFolder = "/g";
  f.ArtFolder = "/art";
  return f;
}

// A request is kept only when it names the design folder, the global My Art folder or the art
// House folder, with or without a final slash, and it comes back with exactly one slash; the
// case-changed /g/my art, the other art folder /art/Sky and the empty request all fall back to
// /art/House/.
TEST(PicSelectRules, StartFolderKeepsOnlyTheThreeKnownFoldersExactly) {
  const struct {
    const char* requested;
    const char* start;
  } cases[] = {
      {"/d/Proj", "/d/Proj/"},         {"/d/Proj/", "/d/Proj/"},
      {"/g/My Art", "/g/My Art/"},     {"/art/House/", "/art/House/"},
      {"/g/my art", "/art/House/"},    {"/art/Sky", "/art/House/"},
      {"", "/art/House/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StartFolder(c.requested, Folders()), c.start) << c.requested;
}

TEST(PicSelectRules, FolderButtonsAndCaptions) {
  // Buttons 0 to 8 map to these folders in this order; index 9, one past the last, gives empty
  // text.
  const char* folders[] = {"/g/",           "/d/Proj/",       "/d/Proj/JPG/",
                           "/g/My Art/",    "/art/House/",    "/art/Object/",
                           "/art/Sky/",     "/art/Outside/",  "/art/People/"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(QuickSelectFolder(i, Folders()), folders[i]) << i;
  EXPECT_EQ(QuickSelectFolder(9, Folders()), "");

  // Only /art/Sky/ here lies outside the three captioned folders, so it gets the prompt caption
  // and leaves the importer as it was.
  const struct {
    const char* folder;
    const char* caption;
    ImporterState importer;
    bool fileCommands;
  } cases[] = {
      {"/d/Proj/", "Pictures in This Project", ImporterState::Unchanged, false},
      {"/g/My Art/", "Pictures in My Art", ImporterState::Enabled, true},
      {"/art/House/", "Pictures in Tentwise Art", ImporterState::Disabled, false},
      {"/art/Sky/", "Click a button to show some art", ImporterState::Unchanged, false},
  };
  for (const auto& c : cases) {
    const CaptionRule rule = CaptionFor(c.folder, Folders());
    EXPECT_EQ(rule.caption, c.caption);
    EXPECT_EQ(rule.importer, c.importer) << c.folder;
    // File commands are judged from the caption text, so in this table only the My Art caption
    // turns them on.
    EXPECT_EQ(FileCommandsEnabled(rule.caption), c.fileCommands) << c.folder;
  }
  // Folder keys are upper-cased and fixed at 50 characters: /a/b/ is padded with blanks and a
  // 60-character name is cut to 50.
  EXPECT_EQ(FolderKeyOf("/a/b/"), QString("/A/B/").leftJustified(50, ' '));
  EXPECT_EQ(FolderKeyOf(QString(60, 'x')), QString(50, 'X'));
}

TEST(PicSelectRules, PictureFilterMatchesTheLastFourCharactersAnywhereInTheTypes) {
  const struct {
    const char* name;
    bool listed;
  } cases[] = {
      {"a.jpg", true},  {"A.PNG", true},  {"b.Bmp", true},   {"a.jpeg", false},
      {"a.gif", false}, {"xP.JP", true},  {"xG.PN", true},   {"jpg", true},
      {"", false},      {"a.png.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsListedPicture(c.name), c.listed) << c.name;
}

TEST(PicSelectRules, ListPicturesTakesPictureFilesOnlySortedAndBounded) {
  QTemporaryDir dir;
  // Only c.txt fails the name filter; .hidden.png and the folder folder.jpg pass it by name, so
  // the listing must leave out hidden entries and folders itself.
  for (const char* name : {"b.jpg", "A.PNG", "c.txt", ".hidden.png", "d.bmp"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QDir(dir.path()).mkdir("folder.jpg");
  // The folder is given with a final slash here and without one below, and both are read.
  EXPECT_EQ(ListPictures(dir.path() + "/"), QStringList({"A.PNG", "b.jpg", "d.bmp"}));
  // An empty path or a folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(ListPictures("").isEmpty());
  EXPECT_TRUE(ListPictures(dir.filePath("missing/")).isEmpty());

  QTemporaryDir many;
  for (int i = 0; i < kMaxPictureNames + 5; ++i) {
    // Five-digit zero padding makes name order match number order.
    QFile f(many.filePath(QString("p%1.png").arg(i, 5, 10, QChar('0'))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QStringList listed = ListPictures(many.path());
  ASSERT_EQ(listed.size(), kMaxPictureNames);
  // The last kept name p01000.png shows that the bound keeps the earliest names in sort order and
  // drops the five extra ones at the end.
  EXPECT_EQ(listed.back(), "p01000.png");
}

TEST(PicSelectRules, DisplayNames) {
  const QString design = "/d/Proj";
  // A name with a folder, under either separator, is cut to its last part and otherwise left as it
  // is, even when it ends in the extension.
  EXPECT_EQ(ShortenJPG("/art/House/Rose.jpg", ".JPG", design), "Rose.jpg");
  EXPECT_EQ(ShortenJPG("C:\\A\\Rose.jpg", ".JPG", design), "Rose.jpg");
  // A bare name is upper-cased and loses the extension when it matches without case; rose.png
  // keeps its other extension, and JPG has no dot so it stays.
  EXPECT_EQ(ShortenJPG("ROSE.JPG", ".JPG", design), "ROSE");
  EXPECT_EQ(ShortenJPG("rose.jpg", ".JPG", design), "ROSE");
  EXPECT_EQ(ShortenJPG("rose.png", ".JPG", design), "ROSE.PNG");
  EXPECT_EQ(ShortenJPG("JPG", ".JPG", design), "JPG");
}

TEST(PicSelectRules, ImportNamesStayInsideTheProjectFolder) {
  // The default answer is the upper-cased name with no folder or extension, also after a drive
  // prefix that has no separator.
  EXPECT_EQ(ImportDefaultAnswer("/art/House/Holiday.jpg"), "HOLIDAY");
  EXPECT_EQ(ImportDefaultAnswer("C:pic.bmp"), "PIC");
  // Each accepted answer is cut to its last part after either separator and before its first dot,
  // keeps its case and gets .PNG, so no answer in this table names a file outside the project
  // folder; answers that leave nothing, or only blanks, before the dot give no file.
  const struct {
    const char* answer;
    std::optional<QString> file;
  } cases[] = {
      {"holiday.final", "holiday.PNG"}, {"Tree", "Tree.PNG"},
      {"HOLIDAY", "HOLIDAY.PNG"},       {"..\\x", "x.PNG"},
      {"../../etc/x.y", "x.PNG"},       {"a/b.c/d", "d.PNG"},
      {"", std::nullopt},               {".", std::nullopt},
      {"..", std::nullopt},             {"dir/", std::nullopt},
      {".png", std::nullopt},           {"  ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportFileName(c.answer), c.file) << c.answer;
  // Copying unchanged needs a whole .png ending, ignoring case, so xG.PN, which the picture filter
  // lists, is refused here.
  EXPECT_TRUE(ImportCopiesUnchanged("/a/x.PNG"));
  EXPECT_TRUE(ImportCopiesUnchanged("/a/x.png"));
  EXPECT_FALSE(ImportCopiesUnchanged("/a/x.png.jpg"));
  EXPECT_FALSE(ImportCopiesUnchanged("/a/xG.PN"));
  // Trailing blanks of the project name are trimmed.
  EXPECT_EQ(ImportPrompt("Camp   "),
            "Enter New Name or Click OK\n\nImage will be imported into project Camp");
  EXPECT_TRUE(HowToImportText().contains("current project.  \n\nWhen"));
  EXPECT_TRUE(HowToImportText().endsWith("to exit."));
}

TEST(PicSelectRules, GridTable) {
  const struct {
    double w, h;
    int rows;
    int base, cellW, cellH, lastCol, lastRow, cells;
  } cases[] = {
      {249, 305, 6, 51, 62, 61, 3, 4, 20},
      {400, 250, 6, 42, 44, 50, 8, 4, 45},
      {400, 250, 4, 62, 67, 62, 5, 3, 24},  // 62.5 rounds to 62
      {30, 305, 6, 51, 30, 61, 0, 4, 5},   // narrower than a base cell: one column
      {249, 2, 6, 1, 1, 1, 248, 1, 498},   // a base cell of 0 becomes 1
      {249, 0, 6, 1, 1, 1, 248, 0, 249},
  };
  for (const auto& c : cases) {
    const PicGrid g = FigureCellSize(c.w, c.h, c.rows);
    EXPECT_EQ(g.BaseCell, c.base) << c.w << "x" << c.h;
    EXPECT_EQ(g.CellWidth, c.cellW) << c.w << "x" << c.h;
    EXPECT_EQ(g.CellHeight, c.cellH) << c.w << "x" << c.h;
    EXPECT_EQ(g.LastCol, c.lastCol) << c.w << "x" << c.h;
    EXPECT_EQ(g.LastRow, c.lastRow) << c.w << "x" << c.h;
    EXPECT_EQ(g.CellsPerPage, c.cells) << c.w << "x" << c.h;
  }
  // The aspect is that of the cell less two pixels each way, 60 by 59.
  EXPECT_FLOAT_EQ(FigureCellSize(249, 305, 6).CellAspect, 60.0f / 59.0f);
}

TEST(PicSelectRules, FitTable) {
  // Cells of 62 by 61, with a fit area of 60 by 59.
  const PicGrid g = FigureCellSize(249, 305, 6);
  const struct {
    int pw, ph, col, row;
    int w, h, x, y;
  } cases[] = {
      {640, 480, 0, 0, 60, 45, 1, 8},     {640, 480, 2, 3, 60, 45, 125, 191},
      {480, 640, 0, 0, 44, 59, 9, 1},     {600, 590, 0, 0, 60, 59, 1, 1},
      {4000, 3000, 1, 1, 60, 45, 63, 69}, {1, 1000, 0, 0, 1, 59, 30, 1},
  };
  // Each picture is scaled to fill 60 by 59, keeping its shape, and centred in its cell: 640x480
  // becomes 60x45, with x = 2 × 62 + (62 − 60) / 2 = 125 and y = 3 × 61 + (61 − 45) / 2 = 191 for
  // column 2, row 3; a 1x1000 strip still gets width 1.
  for (const auto& c : cases) {
    const auto fit = FitPicture(c.pw, c.ph, g, c.col, c.row);
    ASSERT_TRUE(fit) << c.pw << "x" << c.ph;
    EXPECT_EQ(fit->width, c.w) << c.pw << "x" << c.ph;
    EXPECT_EQ(fit->height, c.h) << c.pw << "x" << c.ph;
    EXPECT_EQ(fit->x, c.x) << c.pw << "x" << c.ph;
    EXPECT_EQ(fit->y, c.y) << c.pw << "x" << c.ph;
  }
  // A zero width or height gives no fit.
  EXPECT_FALSE(FitPicture(640, 0, g, 0, 0));
  EXPECT_FALSE(FitPicture(0, 480, g, 0, 0));
}

TEST(PicSelectRules, PagesTable) {
  const struct {
    int lastIndex, cells, lastPage;
  } cases[] = {{-1, 20, 0}, {19, 20, 0}, {20, 20, 1}, {44, 20, 2}, {0, 20, 0}};
  // The last page is the last index divided by cells, cut down (44 / 20 gives 2), and an empty
  // list, last index −1, has page 0.
  for (const auto& c : cases) EXPECT_EQ(LastPageOf(c.lastIndex, c.cells), c.lastPage);
  // The end index is one past the page's last picture, capped at last index + 1: 40 + 20 = 60 is
  // capped to 45, and with no pictures the end is 0.
  EXPECT_EQ(EndIndexOf(40, 20, 44), 45);
  EXPECT_EQ(EndIndexOf(0, 20, 44), 20);
  EXPECT_EQ(EndIndexOf(0, 20, -1), 0);
}

TEST(PicSelectRules, MouseToCellTable) {
  const PicGrid g = FigureCellSize(249, 305, 6);  // 4 x 5 cells of 62 x 61
  // 1000 twips at 15 twips per pixel is 66.7, which comes out as 67.
  EXPECT_EQ(TwipsToPixels(1000, 15), 67);
  const struct {
    int x, y, first, end;
    std::optional<int> col, row, index;
  } cases[] = {
      {67, 0, 0, 20, 1, 0, 1},
      {0, 0, 40, 45, 0, 0, 40},
      {61, 60, 0, 20, 0, 0, 0},
      {62, 61, 0, 20, 1, 1, 5},
      {5000, 10, 0, 20, 3, 0, 3},       // right of the last column: the last column
      {10, 5000, 0, 20, 0, 4, 16},      // below the last row: the last row
      {70, 130, 40, 45, {}, {}, {}},    // third row past the last picture: empty
      {-1, 10, 0, 20, {}, {}, {}},      // dragged left of the page: empty
      {10, -30, 0, 20, {}, {}, {}},
  };
  // Index = first + row × 4 + column; the point 70,130 falls in column 1, row 2, index 40 + 9 =
  // 49, past end 45, so it is empty. Points beyond the right or bottom are held to the last column
  // or row, while negative points are refused.
  for (const auto& c : cases) {
    const auto hit = CellAt(c.x, c.y, g, c.first, c.end);
    ASSERT_EQ(hit.has_value(), c.index.has_value()) << c.x << "," << c.y;
    if (!hit) continue;
    EXPECT_EQ(hit->col, *c.col);
    EXPECT_EQ(hit->row, *c.row);
    EXPECT_EQ(hit->index, *c.index);
  }
  // The pressed box starts at column 1 × 62 and row 2 × 61 and is two pixels wider and taller than
  // the cell.
  const CellBox box = PressedCellBox(g, 1, 2);
  EXPECT_EQ(box.x, 62);
  EXPECT_EQ(box.y, 122);
  EXPECT_EQ(box.width, 64);
  EXPECT_EQ(box.height, 63);
}

TEST(PicSelectRules, SavedPagesRotateFirstInFirstOutAndRemoveKeepsOrder) {
  SavedPageList list;
  const QString a = FolderKeyOf("/a/"), b = FolderKeyOf("/b/");
  // Twenty-six saves alternate folders a and b, one more than the 25 records the list holds.
  for (int i = 0; i < 26; ++i) {
    list.FindBlankSavedPage();
    list.Records[list.CurrentSlot].Folder = i % 2 ? b : a;
    list.Records[list.CurrentSlot].Page = static_cast<std::int16_t>(i);
  }
  // When the list is full, the oldest record is dropped, the others move down one place and the
  // new record goes last, reusing the dropped slot number; so record i holds page i + 1.
  EXPECT_EQ(list.LastSlot, 24);
  EXPECT_EQ(list.Records[0].Page, 1);   // page 0 was the oldest and was replaced
  EXPECT_EQ(list.Records[24].Slot, 0);  // by page 25, in its slot
  EXPECT_EQ(list.Records[24].Page, 25);
  // Page 3 was saved under b and sits at record 2, and the find sets CurrentSlot to that record;
  // the same page under a is not found.
  EXPECT_TRUE(list.FindSavedPage(3, b));
  EXPECT_EQ(list.CurrentSlot, 2);
  EXPECT_FALSE(list.FindSavedPage(3, a));

  // Thirteen b records go, leaving the twelve a pages 2 to 24 in their old order.
  list.RemoveFolderSavedPages(b);  // pages 1, 3, ..., 25
  EXPECT_EQ(list.LastSlot, 11);
  for (int i = 0; i <= list.LastSlot; ++i) {
    EXPECT_EQ(list.Records[i].Folder, a);
    EXPECT_EQ(list.Records[i].Page, 2 + 2 * i);
  }
  EXPECT_EQ(list.Records[12].Folder, b);  // removed records wait behind the ones in use
}

}  // namespace
}  // namespace trinkora::carried
