// The file selection form's rules without a window: option definitions, the passed name,
// placement, the show-type list, the list source and library index, item paths, previews.
#include "carried/file_select_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace trinkora::carried {
namespace {

// Types are compared as whole four-character blocks: "Y.AR" straddles .LAY and .ARR and fails,
// ".AR" is not a whole block of ".LAY.AR", case matters and an empty type never matches.
TEST(FileSelectRules, TypeListsCompareWholeTypes) {
  struct Case { const char* list; const char* ext; bool has; };
  const Case cases[] = {
      {".LAY.ARR.VEW", ".ARR", true}, {".LAY.ARR.VEW", "Y.AR", false},
      {".LAY.ARR.VEW", ".VEW", true}, {".LAY", ".lay", false},
      {".LAY", "", false},            {".WIZ.X  ", ".X  ", true},
      {".LAY.AR", ".AR", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypeListHas(QLatin1String(c.list), QLatin1String(c.ext)), c.has) << c.list << c.ext;
  // A one-letter extension is padded with blanks to four characters, ".X  ", so it can be compared
  // as a block.
  EXPECT_EQ(NameType("P/A.X"), ".X  ");
  EXPECT_EQ(NameType("P/A.LAY"), ".LAY");
}

TEST(FileSelectRules, OptionDefinitions) {
  struct Case { const char* entry; const char* caption; const char* types; bool hasTypes, disabled, tall; };
  // Only the first "^" splits caption from types, which are upper-cased ("a^b^c" keeps "B^C"); a
  // leading "~" disables and is dropped; a bare trailing "^" gives types flagged as present but
  // empty, the only entry here marked tall.
  const Case cases[] = {
      {"~Edit^.lay.arr", "Edit", ".LAY.ARR", true, true, false},
      {"View a piece", "View a piece", "", false, false, false},
      {"Save as a new version^", "Save as a new version", "", true, false, true},
      {"Quit^.xxx", "Quit", ".XXX", true, false, false},
      {"a^b^c", "a", "B^C", true, false, false},
  };
  for (const auto& c : cases) {
    const OptionDef d = ParseOption(QLatin1String(c.entry));
    EXPECT_EQ(d.caption, QLatin1String(c.caption)) << c.entry;
    EXPECT_EQ(d.types, QLatin1String(c.types)) << c.entry;
    EXPECT_EQ(d.hasTypes, c.hasTypes) << c.entry;
    EXPECT_EQ(d.disabled, c.disabled) << c.entry;
    EXPECT_EQ(d.tall, c.tall) << c.entry;
  }
}

TEST(FileSelectRules, KillAndAlbum) {
  struct Case { bool empty; const char* type; bool library, load, kill, album; };
  // In these cases album is set exactly when library is, and kill only for a non-empty list
  // outside library mode that loads .LAY or saves .ARR.
  const Case cases[] = {
      {true, ".LAY", false, true, false, false},  {true, ".LAY", true, true, false, true},
      {false, ".LIB", false, true, false, false}, {false, ".LAY", true, true, false, true},
      {false, ".LAY", false, false, false, false}, {false, ".LAY", false, true, true, false},
      {false, ".ARR", false, false, true, false},
  };
  for (const auto& c : cases) {
    const KillAlbum k = FixKillRule(c.empty, QLatin1String(c.type), c.library, c.load);
    EXPECT_EQ(k.kill, c.kill) << c.type << c.empty << c.library << c.load;
    EXPECT_EQ(k.album, c.album) << c.type << c.empty << c.library << c.load;
  }
}

TEST(FileSelectRules, PassedName) {
  const QSet<QString> files = {"PROJ\\HOUSE.L@Y", "PROJ\\VIEW.BMP", "PLAN.V@W"};
  const auto exists = [&files](const QString& n) { return files.contains(n); };
  struct Case { const char* selected; const char* key; const char* type;
                const char* caption; const char* box; const char* preview; bool found; };
  // The project key and its backslash are stripped from the front; the preview companion swaps the
  // extension's middle letter for "@". In the last case the name does not match the .LAY type, so
  // caption and box stay empty, yet PLAN.V@W is still found.
  const Case cases[] = {
      {"PROJ\\HOUSE.LAY", "PROJ", ".LAY", "PROJ\\HOUSE.LAY", "HOUSE", "PROJ\\HOUSE.L@Y", true},
      {"C:\\X\\A.LAY", "PROJ", ".LAY", "", "", "", false},
      {"POL,CANOPY", "PROJ", ".LIB", "POL,CANOPY", "POL,CANOPY", "", false},
      {"", "PROJ", ".LAY", "", "", "", false},
      // A missing view companion falls back to the bitmap of the same name.
      {"PROJ\\VIEW.VEW", "PROJ", ".VEW", "PROJ\\VIEW.VEW", "VIEW", "PROJ\\VIEW.BMP", true},
      // An empty project key strips nothing (it used to eat the first letter).
      {"HOUSE.LAY", "", ".LAY", "HOUSE.LAY", "HOUSE", "", false},
      // The key only counts at the front.
      {"OTHER\\PROJ\\A.LAY", "PROJ", ".LAY", "", "", "", false},
      // A second extension left after stripping: no plain name.
      {"PROJ\\A.B.LAY", "PROJ", ".LAY", "", "", "", false},
      {"PLAN.VEW", "", ".LAY", "", "", "", true},
  };
  for (const auto& c : cases) {
    const PassedNameSetup s = SetUpPassedName(QLatin1String(c.selected), QLatin1String(c.key),
                                              QLatin1String(c.type), exists);
    EXPECT_EQ(s.passedCaption, QLatin1String(c.caption)) << c.selected;
    EXPECT_EQ(s.fileNameBox, QLatin1String(c.box)) << c.selected;
    EXPECT_EQ(s.previewFile, QLatin1String(c.preview)) << c.selected;
    EXPECT_EQ(s.previewFound, c.found) << c.selected;
  }
}

TEST(FileSelectRules, CentredAndKeptOnScreen) {
  // Worked example: x = 1000 + (10000 - 7110) / 2 = 2445 and y = 1000 + (8000 - 5100) / 2 = 2450.
  // The third host would give 19445, 15450, clamped to 20000 - 7110 = 12890 and 15000 - 5100 =
  // 9900; the first is clamped at 0, 0.
  const QSize form(7110, 5100), screen(20000, 15000);
  EXPECT_EQ(CentreOnHost(QRect(1000, 1000, 10000, 8000), form, screen), QPoint(2445, 2450));
  EXPECT_EQ(CentreOnHost(QRect(-9000, -9000, 10000, 8000), form, screen), QPoint(0, 0));
  EXPECT_EQ(CentreOnHost(QRect(18000, 14000, 10000, 8000), form, screen), QPoint(12890, 9900));
}

LibraryList Libraries(const QStringList& names) {
  LibraryList list;
  // LibCount is incremented before use, so names fill slots from 1 and slot 0 stays unused.
  for (const QString& n : names) list.LibNames[static_cast<std::size_t>(++list.LibCount)] = n;
  return list;
}

TEST(FileSelectRules, ShowListOrderFilterAndPreselection) {
  ShowListRequest r;
  r.allowedExts = ".LAY.ARR";
  r.showType = ".LAY";
  ShowList list = BuildShowList(r);
  // Each caption is padded to 70 characters before its type: "Arrangements" has 12 plus 58 blanks,
  // "Pages" 5 plus 65. Pages, the shown type, is preselected at index 1; the dialog filter lists
  // pairs of text and pattern ending in "|".
  EXPECT_EQ(list.entries, QStringList({"Arrangements" + QString(58, ' ') + ".ARR",
                                       "Pages" + QString(65, ' ') + ".LAY"}));
  EXPECT_EQ(list.selected, 1);
  EXPECT_EQ(list.dialogFilter, "Arrangements (*.arr)|*.arr|Pages (*.lay)|*.lay|");

  // Types that always preselect win over an earlier match of the shown type.
  r.allowedExts = ".LAY.JPG";
  list = BuildShowList(r);
  EXPECT_EQ(list.selected, 1);
  EXPECT_EQ(ShowTypeOfEntry(list.entries[list.selected]), ".JPG");

  // One .BMP type yields two entries, the global bitmaps and the plain bitmaps, with the second
  // preselected.
  r.allowedExts = ".BMP";
  list = BuildShowList(r);
  EXPECT_EQ(list.entries, QStringList({"Global Bitmaps" + QString(62, ' ') + ".BMP",
                                       "Bitmaps" + QString(62, ' ') + ".BMP"}));
  EXPECT_EQ(list.selected, 1);

  // .GLO gives one entry and no filter for a file dialog.
  r.allowedExts = ".GLO";
  list = BuildShowList(r);
  EXPECT_EQ(list.entries.size(), 1);
  EXPECT_TRUE(list.dialogFilter.isEmpty());

  // The pipe filter keeps the padding blanks; QtFilterFromPipes trims them, adds the upper-case
  // pattern beside the lower-case one and joins the pairs with ";;".
  r.allowedExts = ".X  ";
  list = BuildShowList(r);
  EXPECT_EQ(list.dialogFilter, "X File (*.x  )|*.x  |");
  EXPECT_EQ(ShowTypeOfEntry(list.entries[0]), ".X  ");
  EXPECT_EQ(QtFilterFromPipes(list.dialogFilter), "X File (*.x *.X)");
  EXPECT_EQ(QtFilterFromPipes("Plans (*.pln)|*.pln|Pages (*.lay)|*.lay|"),
            "Plans (*.pln *.PLN);;Pages (*.lay *.LAY)");
}

TEST(FileSelectRules, ShowListWizardsAndLibraries) {
  ShowListRequest r;
  r.allowedExts = ".WIZ";
  // Five presence flags, one per wizard kind; kind 3 is present and preselected as "Other Wizard
  // Projects", and with it absent the local entry is chosen instead.
  r.wizardPresent = {true, false, false, true, false};
  r.wizardKind = 3;
  ShowList list = BuildShowList(r);
  ASSERT_EQ(list.entries.size(), 2);
  EXPECT_TRUE(list.entries[list.selected].startsWith("Other Wizard Projects"));
  r.wizardPresent = {true, false, false, false, false};
  list = BuildShowList(r);
  EXPECT_TRUE(list.entries[list.selected].startsWith("Local Wizard Projects"));

  const LibraryList libs = Libraries({"Pipe and Drape - PIP Library", "Pole Tents - POL Library",
                                      QString(75, 'L') + " Library"});
  r = {};
  r.allowedExts = ".LAY.LIB";
  r.showType = ".LIB";
  r.libraryName = "POL";
  r.libraries = &libs;
  // The three libraries follow Pages, each indented by three blanks, and the entry naming POL is
  // preselected at index 2.
  list = BuildShowList(r);
  ASSERT_EQ(list.entries.size(), 4);
  EXPECT_EQ(list.entries[2], "   Pole Tents - POL Library" + QString(70 - 24, ' ') + ".LIB");
  EXPECT_EQ(list.selected, 2);
  // A name longer than 70 characters gets no blanks but keeps its type at the end.
  EXPECT_EQ(ShowTypeOfEntry(list.entries[3]), ".LIB");
  // Libraries preselect only while the library type is shown.
  r.showType = ".LAY";
  EXPECT_EQ(BuildShowList(r).selected, 0);
}

TEST(FileSelectRules, ListSources) {
  using Branch = ListSource::Branch;
  ListSourceRequest base;
  base.globalFolder = "/g";
  base.libraryFolder = "/lib";
  base.scaleFolder = "/scale";
  base.filesFolder = "/files";
  base.projectDirKey = "P1";
  base.wizardFolders = {"/w0", "/w1", "/w2", "/w3"};
  base.globalWizardFolder = "/gw";
  struct Case {
    const char* name;
    std::function<void(ListSourceRequest&)> set;
    Branch branch;
    const char* folder;
    const char* pattern;
    // -1 stands for an absent optional wizardKind, so one column covers both.
    int wizardKind;  // -1: none
  };
  const Case cases[] = {
      {"local wizards", [](auto& r) { r.showType = ".WIZ"; r.showText = "Local Wizard Projects"; },
       Branch::Wizard, "/w0/Wizard", "*.wiz", 0},
      {"global wizards", [](auto& r) { r.showType = ".WIZ"; r.showText = "Global Wizard Projects"; },
       Branch::Wizard, "/gw/Wizard", "*.wiz", 4},
      {"unknown wizards", [](auto& r) { r.showType = ".WIZ"; r.showText = "Nothing"; },
       Branch::Wizard, "", "", -1},
      {"library mode", [](auto& r) { r.showType = ".LAY"; r.libraryMode = true; },
       Branch::KitFurniture, "/lib", "*.ARR", -1},
      {"scale pictures", [](auto& r) { r.showText = "Global Bitmaps"; r.scaleLoadState = -2; },
       Branch::KitFurniture, "/g", "*.BMP", -1},
      {"scale metafiles", [](auto& r) { r.showText = "Global Metafile"; r.scaleLoadState = -2; },
       Branch::KitFurniture, "/g", "*.WMF", -1},
      {"scale views", [](auto& r) { r.showType = ".GLO"; r.scaleLoadState = -1; },
       Branch::KitFurniture, "/scale", "Scale*.VEW", -1},
      {"form pages", [](auto& r) { r.showType = ".GLO"; r.formPagesMode = true; },
       Branch::KitFurniture, "/g", "Form*.LAY", -1},
      {"kits", [](auto& r) { r.showType = ".LAY"; r.kitMode = true; },
       Branch::KitFurniture, "/g", "*.ARR", -1},
      {"global furniture", [](auto& r) { r.showType = ".GLO"; }, Branch::KitFurniture, "/g",
       "*.FUR", -1},
      {"dxf option", [](auto& r) { r.showType = ".DXF"; r.dxfOptionChosen = true; },
       Branch::PlainFolder, "/files/DXF", "*.dxf", -1},
      {"global bitmaps", [](auto& r) { r.showType = ".BMP"; r.showText = "Global Bitmaps"; },
       Branch::PlainFolder, "/g", "*.BMP", -1},
      {"project pages", [](auto& r) { r.showType = ".LAY"; r.showText = "Pages"; },
       Branch::PlainFolder, "P1", "*.LAY", -1},
      {"x files", [](auto& r) { r.showType = ".X  "; }, Branch::PlainFolder, "P1", "*.X", -1},
  };
  for (const auto& c : cases) {
    ListSourceRequest r = base;
    c.set(r);
    const ListSource s = ChooseListSource(r);
    EXPECT_EQ(s.branch, c.branch) << c.name;
    EXPECT_EQ(s.folder, QLatin1String(c.folder)) << c.name;
    EXPECT_EQ(s.pattern, QLatin1String(c.pattern)) << c.name;
    EXPECT_EQ(s.wizardKind ? *s.wizardKind : -1, c.wizardKind) << c.name;
  }
  // The library's name is taken from the shown entry's text.
  ListSourceRequest r = base;
  r.showType = ".LIB";
  r.showText = "   Pole Tents - POL Library     .LIB";
  EXPECT_EQ(ChooseListSource(r).libraryName, "POL");
}

TEST(FileSelectRules, LibraryIndex) {
  // Each line is a name, a blank and a record number. The comment line, the line with no blank and
  // the number too large are skipped; "POLE 57.5" gives 58 while "STAKE 56.5x" gives 56.
  const auto entries = ParseLibraryIndex(
      {"CANOPY 57", "  ### a comment", "NOBLANK", "POLE 57.5", "BIG 99999999999", "STAKE 56.5x"});
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "CANOPY");
  EXPECT_EQ(entries[0].record, 57);
  EXPECT_EQ(entries[1].record, 58);
  EXPECT_EQ(entries[2].name, "STAKE");
  EXPECT_EQ(entries[2].record, 56);
}

TEST(FileSelectRules, ListingAndColumns) {
  QTemporaryDir root;
  // The hidden file, the text file and the folder named folder.lay are all left out; the pattern
  // matches without regard to case.
  for (const char* name : {"##NEW##.LAY", "house.lay", "Barn.LAY", ".hidden.lay", "notes.txt"}) {
    QFile f(root.filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QDir(root.path()).mkpath("folder.lay");
  EXPECT_EQ(ListFolderNoCase(root.path(), "*.LAY"), QStringList({"##NEW##.LAY", "Barn.LAY", "house.lay"}));
  // Only the last extension is cut off, so "house.v1" keeps its inner dot.
  EXPECT_EQ(ListItemName("house.v1.lay", ListSource::Branch::PlainFolder), "house.v1");
  EXPECT_EQ(ListItemName("CHAIR.FUR", ListSource::Branch::KitFurniture), "CHAIR");
  EXPECT_TRUE(ListFolderNoCase(QString(), "*.LAY").isEmpty());
  // 400 / 88 = 4.5 gives 4 columns; a width narrower than one column still gives 1.
  EXPECT_EQ(ListColumns(400, 88), 4);
  EXPECT_EQ(ListColumns(400, 500), 1);
}

TEST(FileSelectRules, ItemPaths) {
  ItemPathRequest base;
  base.source.globalFolder = "/g";
  base.source.libraryFolder = "/lib";
  base.source.filesFolder = "/files";
  base.source.projectDirKey = "P1";
  base.source.globalWizardFolder = "/gw";
  base.source.wizardFolders = {"/w0", "", "", ""};
  struct Case { const char* name; std::function<void(ItemPathRequest&)> set; const char* path; };
  // The project key stays relative, folder and type come from the branch, and the DXF pattern
  // keeps its lower-case type.
  const Case cases[] = {
      {"page", [](auto& r) { r.source.showType = ".LAY"; }, "P1/HOUSE.LAY"},
      {"global wizard", [](auto& r) { r.source.showType = ".WIZ"; r.wizardKind = 4; },
       "/gw/WIZARD/HOUSE.WIZ"},
      {"library arrangement", [](auto& r) { r.source.showType = ".GLO"; r.source.libraryMode = true; },
       "/lib/HOUSE.ARR"},
      {"scale metafile", [](auto& r) { r.source.showText = "Global Metafile"; r.source.scaleLoadState = -2; },
       "/g/HOUSE.WMF"},
      {"global furniture", [](auto& r) { r.source.showType = ".GLO"; }, "/g/HOUSE.FUR"},
      {"dxf", [](auto& r) { r.source.showType = ".DXF"; r.source.dxfOptionChosen = true; },
       "/files/DXF/HOUSE.dxf"},
      {"kit", [](auto& r) { r.source.showType = ".ARR"; r.source.kitMode = true; }, "/g/HOUSE.ARR"},
  };
  for (const auto& c : cases) {
    ItemPathRequest r = base;
    c.set(r);
    EXPECT_EQ(ItemFullPath(r, "HOUSE"), QLatin1String(c.path)) << c.name;
  }
}

TEST(FileSelectRules, PreviewChoice) {
  using Kind = PreviewChoice::Kind;
  struct Case { const char* path; std::vector<const char*> files; Kind kind; const char* file; };
  // Kits and furniture use the "@" companion as a kit picture; paint files and bitmaps use the
  // bitmap fitted; a walk-through looks for a JPG still under the project; without the file the
  // kind is None.
  const Case cases[] = {
      {"P1/CHAIR.FUR", {"P1/CHAIR.F@R"}, Kind::KitPicture, "P1/CHAIR.F@R"},
      {"P1/HOUSE.LAY", {"P1/HOUSE.L@Y"}, Kind::Picture, "P1/HOUSE.L@Y"},
      {"P1/ART.PNT", {"P1/ART.BMP"}, Kind::FittedPicture, "P1/ART.BMP"},
      {"P1/ART.PNT", {}, Kind::None, ""},
      {"P1/WALK.VRM", {"P1/JPG/WALK-MOVIE.jpg"}, Kind::FittedPicture, "P1/JPG/WALK-MOVIE.jpg"},
      {"P1/WALK.VRM", {}, Kind::None, ""},
      // What is left after the companion is read upper-cased, as the caption shows it.
      {"/g/TREE.BMP", {"/G/TREE.BMP"}, Kind::FittedPicture, "/G/TREE.BMP"},
      {"/g/TREE.BMP", {}, Kind::None, ""},
  };
  for (const auto& c : cases) {
    const auto exists = [&c](const QString& n) {
      for (const char* f : c.files)
        if (n == QLatin1String(f)) return true;
      return false;
    };
    const PreviewChoice p = ChoosePreview(QLatin1String(c.path), exists);
    EXPECT_EQ(p.kind, c.kind) << c.path;
    EXPECT_EQ(p.file, QLatin1String(c.file)) << c.path;
  }
}

TEST(FileSelectRules, PreviewFit) {
  // Fitted into an 84-square at offset 6 with the aspect kept and centred: 200 x 100 becomes 84 x
  // 42 at y = 6 + (84 - 42) / 2 = 27. A zero side gives an empty rectangle.
  EXPECT_EQ(PreviewFitRect(200, 100), QRectF(6, 27, 84, 42));
  EXPECT_EQ(PreviewFitRect(50, 100), QRectF(27, 6, 42, 84));
  EXPECT_EQ(PreviewFitRect(64, 64), QRectF(6, 6, 84, 84));
  EXPECT_TRUE(PreviewFitRect(0, 10).isEmpty());
}

TEST(FileSelectRules, NamesResolvedWithoutRegardToCase) {
  QTemporaryDir root;
  QDir(root.path()).mkpath("Proj/Sub");
  QFile f(root.filePath("Proj/Sub/House.lay"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString real = root.filePath("Proj/Sub/House.lay");
  // Each component is matched without regard to case and backslashes count as separators; an
  // absolute name resolves against "/" or an empty base, while a relative one against an empty
  // base, or any name with "..", gives nothing.
  EXPECT_EQ(ResolveName(root.path(), "PROJ\\SUB\\HOUSE.LAY"), real);
  EXPECT_EQ(ResolveName(root.path(), "proj/sub/house.lay"), real);
  EXPECT_EQ(ResolveName("/", real.toUpper()), real);
  EXPECT_EQ(ResolveName(QString(), real.toUpper()), real);
  EXPECT_TRUE(ResolveName(QString(), "PROJ/SUB/HOUSE.LAY").isEmpty());
  EXPECT_TRUE(ResolveName(root.path() + "/Proj/Sub", "../Sub/HOUSE.LAY").isEmpty());
  EXPECT_EQ(ResolveName(root.path(), "PROJ", EntryKind::Folder), root.filePath("Proj"));
  // For a folder, an empty name resolves to the base itself.
  EXPECT_EQ(ResolveName(root.path(), "", EntryKind::Folder), root.path());
  EXPECT_FALSE(IsPlainName(".."));
  EXPECT_FALSE(IsPlainName("A\\B"));
  EXPECT_FALSE(IsPlainName("C:A"));
  EXPECT_TRUE(IsPlainName("HOUSE"));
  // The extension's middle letter becomes "@".
  EXPECT_EQ(CompanionName("A.VEW"), "A.V@W");
}

}  // namespace
}  // namespace trinkora::carried
