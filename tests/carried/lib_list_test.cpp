// The library list: which liblist.txt lines reach QuikLib.pro and LibNames, over temporary
// library and data folders.
#include "carried/lib_list.h"

#include "disk_full.h"
#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace trinkora::carried {
namespace {

using trinkora::testing::ScriptedPrompts;

// Each test gets a fresh temporary root holding empty lib and data folders, and the CarriedFolders
// point at them, so no test sees another's liblist.txt or QuikLib.pro.
class LibListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp ends the test before any body runs, so no test works with folders under a
    // temporary directory that could not be made.
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("lib"));
    QDir(root.path()).mkpath(QStringLiteral("data"));
    folders.LibraryFolder = root.filePath(QStringLiteral("lib"));
    folders.DataFolder = root.filePath(QStringLiteral("data"));
  }
  // ASSERT_TRUE inside a void helper returns only from the helper; the calling test still runs on,
  // but gtest has already marked it failed.
  void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Library files must not be empty: an empty file counts as missing.
  void AddLibraries(const QStringList& names) {
    for (const auto& name : names) Write(QDir(folders.LibraryFolder).filePath(name), "x");
  }
  void WriteLibList(const QByteArray& text) {
    Write(QDir(folders.DataFolder).filePath(QStringLiteral("liblist.txt")), text);
  }
  QString QuikLibPath() const { return QDir(folders.DataFolder).filePath(QStringLiteral("QuikLib.pro")); }
  // Reading a QuikLib.pro that is absent gives the text "<missing>", so one EXPECT_EQ can check
  // both the file's content and whether it exists.
  QByteArray QuikLib() const {
    QFile f(QuikLibPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  // QTemporaryDir removes the folder and its contents when the fixture is destroyed.
  QTemporaryDir root;
  CarriedFolders folders;
  LibraryList list;
  // Members are built in the order they are declared, so prompts exists before files takes it in
  // its initializer.
  ScriptedPrompts prompts;
  FileTable files{prompts};
};

const QStringList kFixedFiles = {"PIP.ARR", "FRS.ARR", "CAS.ARR", "MOD.ARR",
                                 "GAM.ARR", "POL.ARR", "CLR.ARR", "VR.ARR"};

// liblist.txt holds only a comment line, yet all eight fixed entries are written in ascending
// order of their text, each ending in CRLF. ExcludedLibCodes is compared as an exact string,
// including its trailing blank.
TEST_F(LibListTest, AllFixedLibrariesAreSortedIntoQuikLib) {
  AddLibraries(kFixedFiles);
  WriteLibList("'only a comment\r\n");
  BuildQuikLib(list, folders, files);
  EXPECT_EQ(QuikLib(),
            "Canopy Tents Solid - CAS\r\nClear Span Tents - CLR\r\nFrame Tents Solid - FRS\r\n"
            "Gambling - GAM\r\nModular Tents - MOD\r\nPipe and Drape - PIP\r\nPole Tents - POL\r\n"
            "Virtual Reality - VR\r\n");
  EXPECT_EQ(list.ExcludedLibCodes, "SNAID ");
}

// One table row; the lambda at the end of INSTANTIATE_TEST_SUITE_P turns name into the test's
// name, so name must be a valid gtest identifier.
struct QuikLibCase {
  const char* name;
  QStringList libraries;  // files in the library folder
  QByteArray libList;
  QByteArray expected;    // "<missing>" when QuikLib.pro must not be written
};

// Mixing the fixture with WithParamInterface gives each row its own fresh folders and prompts.
class QuikLibTable : public LibListTest, public ::testing::WithParamInterface<QuikLibCase> {};

TEST_P(QuikLibTable, AcceptsTheRightLines) {
  AddLibraries(GetParam().libraries);
  WriteLibList(GetParam().libList);
  BuildQuikLib(list, folders, files);
  EXPECT_EQ(QuikLib(), GetParam().expected);
  // No row, not even one with a missing library file, may raise a prompt.
  EXPECT_TRUE(prompts.shown.empty());
}

// Traces: LF input comes out as CRLF; a duplicate of a fixed line is written once; " Letters -
// abc" keeps its leading blank while its code finds ABC.ARR; "Zeta" sorts before "beta" because
// upper case sorts before lower case; in ExcludedCodes only "Dees - D" survives.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuikLibTable,
    ::testing::Values(
        QuikLibCase{"EmptyFileYieldsNothingNotEvenFixed", {"POL.ARR"}, "", "<missing>"},
        QuikLibCase{"DuplicateOfFixedWrittenOnce", {"POL.ARR"}, "Pole Tents - POL\r\n",
                    "Pole Tents - POL\r\n"},
        QuikLibCase{"ExcludedCodes",
                    {"SNAP.ARR", "ID.ARR", "AIDS.ARR", "D.ARR"},
                    "Snaps - SNAP\r\nIds - ID\r\nAids - aids\r\nDees - D\r\n",
                    "Dees - D\r\n"},
        QuikLibCase{"LeadingBlankKeptLowerCaseCodeFound", {"ABC.ARR"}, " Letters - abc\r\n",
                    " Letters - abc\r\n"},
        QuikLibCase{"FileFoundWhateverItsCase", {"chair.arr"}, "Chairs - CHAIR\n",
                    "Chairs - CHAIR\r\n"},
        QuikLibCase{"LineWithoutDashIsItsOwnCode", {"TBL.ARR"}, "tbl\r\n", "tbl\r\n"},
        QuikLibCase{"MissingLibraryFileSkipped", {}, "Chairs - CHAIR\r\n", "<missing>"},
        QuikLibCase{"CodeThatIsNotAPlainNameNamesNoFile",
                    {"CHAIR.ARR"},
                    "Up - ../lib/CHAIR\r\nSlash - LIB/CHAIR\r\nDots - ..\r\n",
                    "<missing>"},
        QuikLibCase{"UpperCaseSortsBeforeLowerCase", {"A1.ARR", "B1.ARR"},
                    "beta - B1\r\nZeta - A1\r\n", "Zeta - A1\r\nbeta - B1\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero-byte library file is treated like an absent one, so with no other accepted line
// QuikLib.pro is not written.
TEST_F(LibListTest, EmptyLibraryFileCountsAsMissing) {
  Write(QDir(folders.LibraryFolder).filePath(QStringLiteral("CHAIR.ARR")), "");
  WriteLibList("Chairs - CHAIR\r\n");
  BuildQuikLib(list, folders, files);
  EXPECT_FALSE(QFile::exists(QuikLibPath()));
}

TEST_F(LibListTest, MoreThanFiftyAcceptedLinesStopAtFifty) {
  QByteArray text;
  for (int i = 0; i < 60; ++i) {
    const QByteArray code = "L" + QByteArray::number(100 + i);
    AddLibraries({QString::fromLatin1(code + ".ARR")});
    text += "Lib " + QByteArray::number(100 + i) + " - " + code + "\r\n";
  }
  WriteLibList(text);
  // No QuikLib.pro exists here, so BuildLibList builds one before reading it, and that file also
  // holds only fifty lines.
  BuildLibList(list, folders, files);
  EXPECT_EQ(QuikLib().count("\r\n"), 50);
  ASSERT_EQ(list.LibCount, 50);
  EXPECT_EQ(list.LibNames[1], "Lib 100 - L100 Library");
  EXPECT_EQ(list.LibNames[50], "Lib 149 - L149 Library");
  EXPECT_TRUE(list.LibNames[0].isEmpty());
}

// An empty liblist.txt is overwritten with StdList.TXT from the library folder. The fixed POL
// entry still joins the TBL entry from StdList, and the two are sorted as Pole then Tables.
TEST_F(LibListTest, EmptyLibListIsReplacedByStdListAndLoadedOncePerRun) {
  AddLibraries({"POL.ARR", "TBL.ARR"});
  Write(QDir(folders.LibraryFolder).filePath(QStringLiteral("StdList.TXT")), "Tables - TBL\r\n");
  WriteLibList("");
  BuildLibList(list, folders, files);
  ASSERT_EQ(list.LibCount, 2);
  EXPECT_EQ(list.LibNames[1], "Pole Tents - POL Library");
  EXPECT_EQ(list.LibNames[2], "Tables - TBL Library");
  QFile f(QDir(folders.DataFolder).filePath(QStringLiteral("liblist.txt")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "Tables - TBL\r\n");

  // Built once: a changed QuikLib.pro is not read again in this run.
  Write(QuikLibPath(), "Other - OTH\r\n");
  // LibCount stays at 2 rather than picking up the rewritten file's single line.
  BuildLibList(list, folders, files);
  EXPECT_EQ(list.LibCount, 2);
}

// An existing QuikLib.pro is read as it stands: its order is not sorted, a last line without CRLF
// still counts, no library files are checked, and ExcludedLibCodes is never filled.
TEST_F(LibListTest, ExistingQuikLibIsReadWithoutRebuilding) {
  Write(QuikLibPath(), "Zed - Z\r\nAlpha - A");
  BuildLibList(list, folders, files);
  ASSERT_EQ(list.LibCount, 2);
  EXPECT_EQ(list.LibNames[1], "Zed - Z Library");
  EXPECT_EQ(list.LibNames[2], "Alpha - A Library");
  EXPECT_TRUE(list.ExcludedLibCodes.isEmpty());
}

// A build that runs while DiskFull is in scope must not leave a partial QuikLib.pro behind. Once
// the scope ends, a second build writes all eight fixed lines.
TEST_F(LibListTest, AListCutShortByAFullDiskIsNotLeftBehind) {
  AddLibraries(kFixedFiles);
  WriteLibList("'comment\r\n");
  {
    testing::DiskFull full(40);
    BuildQuikLib(list, folders, files);
  }
  EXPECT_FALSE(QFile::exists(QuikLibPath()));
  BuildQuikLib(list, folders, files);
  EXPECT_EQ(QuikLib().count("\r\n"), 8);
}

// A 60-line QuikLib.pro is cut at kMaxLibraries entries, and entry 50 still holds the file's 50th
// line.
TEST_F(LibListTest, ALongQuikLibStopsAtFiftyEntries) {
  QByteArray text;
  for (int i = 1; i <= 60; ++i) text += "Line " + QByteArray::number(i) + "\r\n";
  Write(QuikLibPath(), text);
  BuildLibList(list, folders, files);
  ASSERT_EQ(list.LibCount, kMaxLibraries);
  EXPECT_EQ(list.LibNames[50], "Line 50 Library");
}

// With no liblist.txt, no QuikLib.pro and no StdList.TXT, exactly one "File Open Error" naming
// ILoadLibList is shown with one beep. After Ignore, nothing is built or written.
TEST_F(LibListTest, NoSourceListAtAllShowsTheOpenErrorAndIgnoreLeavesTheListUnbuilt) {
  // The Ignore answer is queued before the call so that the one prompt it raises has a reply.
  prompts.Answer(desktop::Answer::Ignore);
  BuildLibList(list, folders, files);
  EXPECT_EQ(list.LibCount, 0);
  EXPECT_FALSE(QFile::exists(QuikLibPath()));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].title, "File Open Error");
  EXPECT_TRUE(prompts.shown[0].text.contains("ILoadLibList"));
  EXPECT_EQ(prompts.beeps, 1);
}

// An empty DataFolder path reads nothing and, unlike the missing-file case, raises no prompt.
TEST_F(LibListTest, EmptyFoldersReadNothing) {
  folders.DataFolder.clear();
  BuildLibList(list, folders, files);
  EXPECT_EQ(list.LibCount, 0);
  EXPECT_TRUE(prompts.shown.empty());
}

// The lower-case file Chair.arr is found by the code CHAIR and opened read-only. An absent code
// and a code that is a path both give null, and the unchanged folder listing shows that no file
// was created.
TEST_F(LibListTest, LibraryFilesOpenReadOnlyAndAreNeverCreated) {
  AddLibraries({"Chair.arr"});
  auto file = OpenLibraryFile(folders.LibraryFolder, "CHAIR");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->openMode() == QIODevice::ReadOnly);
  EXPECT_EQ(file->readAll(), "x");
  EXPECT_FALSE(OpenLibraryFile(folders.LibraryFolder, "TABLE"));
  EXPECT_FALSE(OpenLibraryFile(folders.LibraryFolder, "../lib/CHAIR"));
  EXPECT_EQ(QDir(folders.LibraryFolder).entryList(QDir::Files), QStringList{"Chair.arr"});
}

// The range is inclusive and in list indices: ascending over 1..4 puts "C" before lower case.
// Ranges 3..3 and 4..2 change nothing, while -5..99 is clamped to the whole list, giving C a b d x
// y.
TEST(BubbleSortStrings, SortsTheRangeOnlyInEitherDirection) {
  QStringList l{"x", "d", "b", "C", "a", "y"};
  BubbleSortStrings(l, 1, 4, true);
  EXPECT_EQ(l, QStringList({"x", "C", "a", "b", "d", "y"}));
  BubbleSortStrings(l, 1, 4, false);
  EXPECT_EQ(l, QStringList({"x", "d", "b", "a", "C", "y"}));
  BubbleSortStrings(l, 3, 3, true);
  BubbleSortStrings(l, 4, 2, true);
  BubbleSortStrings(l, -5, 99, true);  // held to the list
  EXPECT_EQ(l, QStringList({"C", "a", "b", "d", "x", "y"}));
}

// The design folder is stripped ignoring case, and the extension only when it matches ignoring
// case. A path merely sharing a prefix ("twin" against "tw"), or naming the design folder itself,
// keeps its full upper-cased text.
TEST(Shorten, MakesKeysBelowTheDesignFolder) {
  struct Case { const char* path; const char* ext; const char* design; const char* key; };
  const Case cases[] = {
      {"c:\\tw\\plans\\house.lay", ".lay", "C:\\TW", "PLANS\\HOUSE"},
      {"/home/u/tw/plans/house.lay", ".LAY", "/home/u/TW", "PLANS/HOUSE"},
      {"/home/u/tw/house.txt", ".LAY", "/home/u/tw", "HOUSE.TXT"},
      {"/home/u/twin/house.lay", ".LAY", "/home/u/tw", "/HOME/U/TWIN/HOUSE"},
      {"/home/u/tw/", ".LAY", "/home/u/tw", "/HOME/U/TW/"},
      {"/plans/house.lay", ".LAY", "", "/PLANS/HOUSE"},
      {".lay", ".LAY", "", ""},
      {"a.lay", ".LAY", "", "A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Shorten(c.path, c.ext, c.design), c.key) << c.path;
}

// Everything up to the last '\\', '/' or ':' is dropped, then only the last extension: "x.tar.gz"
// gives "X.TAR", and the dot in "a.b" is part of a folder name.
TEST(Shorteer, GivesTheUpperCasedBareName) {
  struct Case { const char* path; const char* name; };
  const Case cases[] = {{"C:\\TW\\LIB:ITEM.ARR", "ITEM"}, {"house", "HOUSE"},
                        {"/lib/chair.arr", "CHAIR"},      {"c:\\a.b\\c", "C"},
                        {"x.tar.gz", "X.TAR"},            {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(Shorteer(c.path), c.name) << c.path;
}

// The code is the text after the first '-', trimmed and upper-cased, so "A-B - C" gives "B - C",
// which the validity check then refuses. A line without a dash is its own code. Only ASCII
// letters, digits and '_' pass the check.
TEST(LibraryCode, IsCheckedBeforeItNamesAFile) {
  EXPECT_EQ(LibraryCodeOf("Pole Tents - pol "), "POL");
  EXPECT_EQ(LibraryCodeOf("A-B - C"), "B - C");
  EXPECT_EQ(LibraryCodeOf("  x  "), "X");
  for (const char* ok : {"POL", "VR", "A_1"}) EXPECT_TRUE(IsValidLibraryCode(ok)) << ok;
  for (const char* bad : {"", "B - C", "../X", "A/B", "A\\B", "É", "A.B", "A*"})
    EXPECT_FALSE(IsValidLibraryCode(QString::fromUtf8(bad))) << bad;
  EXPECT_TRUE(LibraryFilePath(QString(), "POL").isEmpty());
}

}  // namespace
}  // namespace trinkora::carried
