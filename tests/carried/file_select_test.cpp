// The file selection form's logic over a temporary design, global and library tree: set-up,
// options, keys, the show list and file list, list clicks and the commit with its messages.
#include "carried/file_select.h"

#include "file_select_fixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace trinkora::carried {
namespace {

using desktop::Answer;

// Fixture for the form tests: it sets a host size for the centring check and adds helpers that
// show the form, type and commit, and lay out library files under the temporary tree.
class FileSelectTest : public FileSelectFixture {
 protected:
  void SetUp() override {
    FileSelectFixture::SetUp();
    // The host rectangle is 15000 by 12000 twips, so the centred left edge checked in
    // SetUpControls is (15000 - kFormWidthTwips) / 2.
    vars.HostWidth = 15000;
    vars.HostHeight = 12000;
  }
  // A form shown and set up, with its list filled as the start-up step does.
  FileSelect& Show() {
    // Each call builds a new form and destroys the previous one, so a reference returned by an
    // earlier Show must not be used after the next call.
    form = std::make_unique<FileSelect>(vars, settings, libraries, prompts, files);
    form->Form_Load();
    // Activation comes after loading and before the list is filled, with a 30000 by 20000 screen.
    form->Form_Activate(30000, 20000);
    // The form can already be closed here, for instance when a picture prompt is cancelled; the
    // start-up step then does not run, so no list is filled.
    if (!form->View().Closed) form->StartShow_Timer();
    return *form;
  }
  // Types name into the box and presses Load or Save.
  void TypeAndCommit(const QString& name) {
    // The name goes through the change handler as if typed, and then button 3 (Load or Save)
    // commits it.
    form->FileNameBox_Change(name);
    form->Button_Click(3);
  }
  // The POL library with this index, and library pieces as the only type shown.
  void ShowOnlyPoleLibrary(const QByteArray& index) {
    // The 24 zero bytes are the piece data, and POL_.A@R is the index; in these tests each index
    // line is a name and a record number, as in "CANOPY 57".
    Write("lib/POL.ARR", QByteArray(24, '\0'));
    Write("lib/POL_.A@R", index);
    // Library entries start at 1, and the code in "- POL Library" names the files, so this entry
    // points at lib/POL.ARR and lib/POL_.A@R.
    libraries.LibNames[1] = "Pole Tents - POL Library";
    libraries.LibCount = 1;
    vars.AllowedExts = ".LIB";
    vars.DefaultExt = ".LIB";
  }
  // The POL (with this index, or none when empty), STANDARD and TENTS libraries.
  void ThreeLibraries(const QByteArray& polIndex) {
    Write("lib/POL.ARR", QByteArray(24, '\0'));
    // With an empty argument POL has a data file but no index, which the fallback tests rely on.
    if (!polIndex.isEmpty()) Write("lib/POL_.A@R", polIndex);
    Write("lib/STANDARD_.A@R", "CANOPY 12\r\n");
    Write("lib/TENTS_.A@R", "STAKE 4\r\n");
    libraries.LibNames[1] = "Pole Tents - POL Library";
    libraries.LibNames[2] = "Standard - STANDARD Library";
    libraries.LibNames[3] = "Frame Tents - TENTS Library";
    libraries.LibCount = 3;
  }
  QStringList Items() const {
    QStringList out;
    // Item texts carry a leading space in the expected lists, as in " Barn".
    for (const auto& item : form->View().ListItems) out << item.text;
    return out;
  }

  // Replaced on every Show; the fallback test reloads it in place instead.
  std::unique_ptr<FileSelect> form;
};

TEST_F(FileSelectTest, SetUpFromTheOptions) {
  struct Case {
    const char* name;
    std::array<const char*, 4> options;
    std::array<bool, 4> flags;
    const char* allowed;
    const char* defaultExt;
    const char* allowedAfter;
    const char* showType;
  };
  // Options are "label^.EXT". With no options the allowed types stay. Options with types replace
  // them with the checked ones, upper-cased, and the last checked wins. A default outside the
  // allowed types falls back to the first allowed type, .LAY.
  const Case cases[] = {
      {"no options keep the types", {"", "", "", ""}, {}, ".LAY.ARR", ".LAY", ".LAY.ARR", ".LAY"},
      {"typed options, none checked", {"A^.LAY", "B^.ARR", "", ""}, {}, ".LAY", ".LAY", "", ""},
      {"the later checked option wins", {"A^.lay", "B^.arr", "", ""}, {true, true, false, false},
       ".VEW", ".LAY", ".ARR", ".ARR"},
      {"default type not allowed", {"", "", "", ""}, {}, ".LAY.ARR", ".PNT", ".LAY.ARR", ".LAY"},
  };
  for (const auto& c : cases) {
    // vars is not reset between cases, so every option string, flag and type is written again on
    // each pass.
    for (std::size_t i = 0; i < 4; ++i) vars.OptionStrings[i] = QLatin1String(c.options[i]);
    vars.OptionFlags = c.flags;
    vars.AllowedExts = QLatin1String(c.allowed);
    vars.DefaultExt = QLatin1String(c.defaultExt);
    FileSelect& f = Show();
    EXPECT_EQ(vars.AllowedExts, QLatin1String(c.allowedAfter)) << c.name;
    EXPECT_EQ(f.ShowType, QLatin1String(c.showType)) << c.name;
    // When no type remains allowed, the show-type list is empty and the first list view is hidden.
    if (vars.AllowedExts.isEmpty()) {
      EXPECT_TRUE(f.View().ShowWhatItems.isEmpty()) << c.name;
      EXPECT_FALSE(f.View().ListVisible[0]) << c.name;
    }
  }
}

TEST_F(FileSelectTest, SetUpControls) {
  // An out-of-range list style is expected to be reset to 0, showing list 0 and hiding list 1.
  vars.ListStyleIndex = 5;
  vars.OptionStrings = {"~Greyed", "Edit a new version", "", "Never shown"};
  vars.LoadMode = false;
  // A passed name with a lower-case folder and type: the name box shows only the upper-cased
  // title, and the preview uses the ".L@Y" companion.
  vars.SelectedName = "proj\\house.lay";
  // The companion picture file, which makes the preview go through the imaging kit.
  Write("design/Proj/house.l@y");
  FileSelect& f = Show();
  const FileSelectView& v = f.View();
  EXPECT_EQ(vars.ListStyleIndex, 0);
  EXPECT_TRUE(v.ListVisible[0]);
  EXPECT_FALSE(v.ListVisible[1]);
  // A leading "~" is dropped from the option text and greys the option out.
  EXPECT_EQ(v.OptionText[0], "Greyed");
  EXPECT_FALSE(v.OptionEnabled[0]);
  EXPECT_TRUE(v.OptionTall[1]);
  EXPECT_FALSE(v.OptionVisible[3]);
  EXPECT_EQ(v.LoadSaveCaption, "Save");
  EXPECT_EQ(v.FileNameBox, "HOUSE");
  EXPECT_EQ(f.PreviewFile, "PROJ\\HOUSE.L@Y");
  EXPECT_EQ(f.PassedFullPath, (Path("design") + "/PROJ\\HOUSE.LAY").toUpper());
  // The start-up step shows the companion through the imaging kit.
  EXPECT_EQ(v.Preview.kind, PreviewState::Kind::KitPicture);
  EXPECT_EQ(v.Preview.file, Path("design/Proj/house.l@y"));
  EXPECT_TRUE(v.DirRaftVisible);
  // Centred on the host rectangle, in twips.
  EXPECT_EQ(v.Left, (15000 - FileSelect::kFormWidthTwips) / 2);
}

TEST_F(FileSelectTest, PictureModeCancelled) {
  // Picture mode asks for a file through a text prompt, and the nullopt answer below stands for
  // cancel.
  vars.DialogParam = "GetPictureFile";
  vars.SelectedName = "OLD";
  prompts.Text(std::nullopt);
  FileSelect& f = Show();
  // Cancelling closes the form during set-up, clears the old name and fills no show list.
  EXPECT_TRUE(f.View().Closed);
  EXPECT_EQ(vars.SelectedName, "");
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text, "Select Background Picture");
  EXPECT_TRUE(f.View().ShowWhatItems.isEmpty());
}

TEST_F(FileSelectTest, Options) {
  vars.OptionStrings = {"Edit", "View", "load a kit", "Quit^.xxx"};
  FileSelect& f = Show();
  // While SettingUp is true, option clicks are ignored.
  f.SettingUp = true;
  f.RadioOp_Click(2);
  EXPECT_FALSE(f.KitMode);
  f.SettingUp = false;
  f.RadioOp_Click(2);
  EXPECT_TRUE(f.KitMode);
  EXPECT_TRUE(vars.OptionFlags[2]);
  f.RadioOp_Click(0);
  EXPECT_FALSE(f.KitMode);
  // Choosing option 0 leaves only its flag set and turns kit mode off again.
  EXPECT_EQ(vars.OptionFlags, (std::array<bool, 4>{true, false, false, false}));
  // The option carrying ".xxx" closes the form at once, with its upper-cased type as the selected
  // name.
  f.RadioOp_Click(3);
  EXPECT_TRUE(f.View().Closed);
  EXPECT_EQ(vars.SelectedName, ".XXX");
}

TEST_F(FileSelectTest, OptionExcludingTheNameDropsIt) {
  vars.OptionStrings = {"Pages^.LAY", "Arrangements^.ARR", "", ""};
  vars.OptionFlags = {true, false, false, false};
  vars.SelectedName = "PROJ\\HOUSE.LAY";
  FileSelect& f = Show();
  EXPECT_EQ(f.View().FileNameBox, "HOUSE");
  // Switching to .ARR drops the passed .LAY name from the box, the passed name and SelectedName
  // alike.
  f.RadioOp_Click(1);
  EXPECT_EQ(f.ShowType, ".ARR");
  EXPECT_EQ(f.View().FileNameBox, "");
  EXPECT_EQ(f.View().PassedName, "");
  EXPECT_EQ(vars.SelectedName, "");
}

TEST_F(FileSelectTest, KeysListStyleAndAlbum) {
  FileSelect& f = Show();
  // Key presses are upper-cased except when wizards (.WIZ) are shown.
  EXPECT_EQ(f.Form_KeyPress(QLatin1Char('a')), QLatin1Char('A'));
  f.ShowType = ".WIZ";
  EXPECT_EQ(f.Form_KeyPress(QLatin1Char('a')), QLatin1Char('a'));
  // Each style button switches to the other list style and shows only the other button.
  f.ListStyle_Click(0);
  EXPECT_EQ(vars.ListStyleIndex, 1);
  EXPECT_TRUE(f.View().ListVisible[1]);
  f.ListStyle_Click(1);
  EXPECT_EQ(vars.ListStyleIndex, 0);
  EXPECT_TRUE(f.View().ListStyleVisible[0]);
  EXPECT_FALSE(f.View().ListStyleVisible[1]);

  // "library" shows the furniture pick button, hides Kill and is consumed, leaving DialogParam
  // empty.
  vars.DialogParam = "library";
  FileSelect& g = Show();
  EXPECT_TRUE(g.View().FurPickVisible);
  EXPECT_FALSE(g.View().KillVisible);
  EXPECT_EQ(vars.DialogParam, "");
  g.FurPickB_Click();
  // The pick button closes with the "<Switch>" marker and result 0.
  EXPECT_EQ(vars.SelectedName, "<Switch>");
  EXPECT_EQ(vars.ResultCode, 0);
}

TEST_F(FileSelectTest, EnterCommits) {
  Write("design/Proj/house.lay");
  FileSelect& f = Show();
  f.FileNameBox_Change("house");
  // Enter commits like Load; "house" resolves in the Proj project folder.
  f.Form_KeyPress(QLatin1Char('\r'));
  EXPECT_TRUE(f.View().Closed);
  EXPECT_EQ(vars.SelectedName, "PROJ/HOUSE.LAY");
  // Result 1 is a file. SelectedTitle is the selected name without its type.
  EXPECT_EQ(vars.ResultCode, 1);
  EXPECT_EQ(vars.SelectedTitle, "PROJ/HOUSE");
}

TEST_F(FileSelectTest, ShowTypeChoices) {
  vars.AllowedExts = ".LAY.FUR";
  vars.ListIndexMemo = 4;
  vars.SelectedName = "CHAIR";
  FileSelect& f = Show();
  // A remembered list position survives set-up and is reset only when the user picks another type.
  EXPECT_EQ(vars.ListIndexMemo, 4);  // chosen by code
  f.ShowWhat_Click(1);
  EXPECT_EQ(f.ShowType, ".FUR");
  EXPECT_EQ(vars.ListIndexMemo, 0);
  // A bare passed name is carried to the new type in the project folder, as PROJ/CHAIR.FUR, and
  // SelectedName is cleared.
  EXPECT_EQ(f.View().PassedName, "PROJ/CHAIR.FUR");
  EXPECT_EQ(vars.SelectedName, "");

  // A name with its own folder is left alone.
  vars.SelectedName = "C:\\OLD\\CHAIR.FUR";
  FileSelect& g = Show();
  g.ShowWhat_Click(1);
  EXPECT_EQ(vars.SelectedName, "C:\\OLD\\CHAIR.FUR");
  EXPECT_EQ(g.View().PassedName, "");
}

TEST_F(FileSelectTest, NothingTypedAndNothingPassed) {
  vars.LibRecNo = 9;
  FileSelect& f = Show();
  EXPECT_EQ(vars.LibRecNo, 0);  // set-up always gives the name box its text
  f.Button_Click(3);
  EXPECT_EQ(prompts.shown.back().title, "Enter Filename");
  EXPECT_FALSE(f.View().Closed);
}

TEST_F(FileSelectTest, WizardNamesKeepTheirCase) {
  // Wizard folder 1 matches WizardKind 1 below.
  settings.WizardFolders[1] = Path("wiz");
  vars.AllowedExts = ".WIZ";
  vars.DefaultExt = ".WIZ";
  vars.WizardKind = 1;
  vars.LoadMode = false;
  FileSelect& f = Show();
  EXPECT_EQ(f.ShowType, ".WIZ");
  EXPECT_EQ(f.Form_KeyPress(QLatin1Char('m')), QLatin1Char('m'));
  TypeAndCommit("myTent");
  EXPECT_TRUE(f.View().Closed);
  // The wizard name is stored as typed, with WIZARD joined under the wizard folder and .WIZ
  // appended.
  EXPECT_EQ(vars.SelectedName, Path("wiz") + "/WIZARD/myTent.WIZ");
  EXPECT_EQ(vars.ResultCode, 1);
}

TEST_F(FileSelectTest, ListPositionKeptWithinTheList) {
  for (const char* n : {"design/Proj/a.lay", "design/Proj/b.lay", "design/Proj/c.lay"}) Write(n);
  vars.ListIndexMemo = 2;
  // A remembered top index of 2 fits three items; 7 lies past the end and falls back to 0.
  EXPECT_EQ(Show().View().ListTopIndex, 2);
  vars.ListIndexMemo = 7;
  EXPECT_EQ(Show().View().ListTopIndex, 0);
}

TEST_F(FileSelectTest, ListsByShowType) {
  // ##NEW## entries are left out, and both ".lay" and ".LAY" files are listed.
  Write("design/Proj/##NEW##.LAY");
  Write("design/Proj/house.lay");
  Write("design/Proj/Barn.LAY");
  Show();
  EXPECT_EQ(Items(), QStringList({" Barn", " house"}));

  settings.WizardFolders[0] = Path("wiz");
  Write("wiz/Wizard/Tent.wiz");
  Write("wiz/Wizard/Hall.WIZ");
  vars.AllowedExts = ".WIZ";
  // Kind 2 has no folder set, yet folder 0 is listed, and WizardKind is expected back at 0.
  vars.WizardKind = 2;
  Show();
  EXPECT_EQ(Items(), QStringList({" Hall", " Tent"}));
  EXPECT_EQ(vars.WizardKind, 0);

  // The "### section" and "BROKEN" lines give no items, and each item's data is its record number.
  ShowOnlyPoleLibrary("CANOPY 57\r\n### section\r\nPOLE 3\r\nBROKEN\r\n");
  // The current library code is padded to 12 characters.
  vars.CurrentLibrary = "POL         ";
  FileSelect& g = Show();
  ASSERT_EQ(Items(), QStringList({" CANOPY", " POLE"}));
  EXPECT_EQ(g.View().ListItems[0].data, 57);
  EXPECT_NE(g.LibraryFile(), nullptr);
  // The form keeps the library file open, and it is expected on file number 15.
  EXPECT_EQ(g.ArrFileNum, 15);

  // A library without index lists nothing and creates no file.
  libraries.LibNames[1] = "Missing - ZZZ Library";
  Show();
  EXPECT_TRUE(Items().isEmpty());
  // Neither spelling of the data file may be created for a library whose index is missing.
  EXPECT_FALSE(QFile::exists(Path("lib/ZZZ.arr")));
  EXPECT_FALSE(QFile::exists(Path("lib/ZZZ.ARR")));
}

TEST_F(FileSelectTest, ListClicks) {
  Write("design/Proj/house.lay");
  Write("design/Proj/house.l@y");
  Write("design/Proj/shed.lay");
  FileSelect& f = Show();
  // Index -1 means no selection.
  f.LListView1_Click(-1);  // nothing selected: nothing happens
  EXPECT_EQ(f.View().PassedName, "");
  f.LListView1_Click(0);
  EXPECT_EQ(f.View().FileNameBox, "HOUSE");
  EXPECT_EQ(f.View().PassedName, "PROJ/HOUSE.LAY");
  EXPECT_FALSE(f.NameTyped);
  // house has a ".l@y" companion, so it gets a picture preview; shed, at index 1, has none.
  EXPECT_EQ(f.View().Preview.kind, PreviewState::Kind::Picture);
  f.LListView1_Click(1);
  EXPECT_FALSE(f.View().PreviewVisible);
  EXPECT_EQ(f.View().Label2, "No preview available. Load and resave this item to create a preview.");
  // A double click commits the clicked file directly.
  f.LListView1_DblClick(0);
  EXPECT_TRUE(f.View().Closed);
  EXPECT_EQ(vars.SelectedName, "PROJ/HOUSE.LAY");

  ShowOnlyPoleLibrary("CANOPY 57\r\n");
  FileSelect& g = Show();
  g.LListView1_Click(0);
  // Library pieces are named "CODE,PIECE"; the click also sets LibRecNo from the item data.
  EXPECT_EQ(g.View().FileNameBox, "POL,CANOPY");
  EXPECT_EQ(g.View().PassedName, "POL,CANOPY");
  EXPECT_EQ(vars.LibRecNo, 57);
  EXPECT_FALSE(g.NameTyped);
  EXPECT_EQ(g.View().Preview.kind, PreviewState::Kind::LibraryPiece);
  g.Button_Click(3);
  EXPECT_TRUE(g.View().Closed);
  EXPECT_EQ(vars.SelectedName, "POL,CANOPY");
  // Result 2 marks a library piece, and the library code is stored padded to 12 characters.
  EXPECT_EQ(vars.ResultCode, 2);
  EXPECT_EQ(vars.CurrentLibrary, "POL         ");
}

// One commit: what the form ends with, or the message that stopped it.
struct CommitCase {
  const char* name;
  bool load;
  const char* allowed;
  const char* typed;
  const char* message;   // title of the stopping message; empty when accepted
  // Empty for the two global-folder rows, which expect the upper-cased global path instead.
  const char* selected;  // SelectedName afterwards (accepted only)
  // Checked only when the commit is accepted.
  int resultCode;
};

TEST_F(FileSelectTest, CommitTable) {
  Write("design/Proj/house.lay");
  // Written with empty content, which makes the "File Empty" case.
  Write("design/Proj/empty.lay", "");
  Write("global/glob.lay");
  const QString global = Path("global");
  // Among the rows: a name of spaces only, and "..", ask for a name. "HOUSEY.AR" contains "Y.AR"
  // across the ".LAY" and ".ARR" slots of ".LAY.ARR", yet is a bad type, so types match whole
  // slots. On save 12 characters pass and 13 fail. A trailing # is reserved, and "CODE,PIECE"
  // cannot be saved.
  const CommitCase cases[] = {
      {"empty name", true, ".LAY", "   ", "Enter Filename", "", 0},
      {"typed page", true, ".LAY", "house", "", "PROJ/HOUSE.LAY", 1},
      {"from the global folder", true, ".LAY", "GLOB.LAY", "", "", 1},
      {"bare name from the global folder", true, ".LAY", "glob", "", "", 1},
      {"empty file", true, ".LAY", "EMPTY", "File Empty", "", 0},
      {"missing file", true, ".LAY", "NONE", "File Not Found", "", 0},
      {"wrong type", true, ".LAY", "HOUSE.ARR", "Bad File Type", "", 0},
      {"type across two slots", false, ".LAY.ARR", "HOUSEY.AR", "Bad File Type", "", 0},
      {"slash in a bare name", true, ".LAY", "A/B", "Bad Filename", "", 0},
      {"backslash in a bare name", true, ".LAY", "..\\..\\X", "Bad Filename", "", 0},
      {"dot dot", true, ".LAY", "..", "Enter Filename", "", 0},
      {"13 characters", false, ".LAY", "ABCDEFGHIJKLM", "Name Too Long", "", 0},
      {"12 characters", false, ".LAY", "ABCDEFGHIJKL", "", "PROJ/ABCDEFGHIJKL.LAY", 1},
      {"reserved name", false, ".ARR", "HOUSE#", "Reserved File name", "", 0},
      {"library save", false, ".LAY", "POL,X", "Save to Library Not Allowed", "", 0},
  };
  for (const auto& c : cases) {
    // Every row starts from fresh vars; DefaultExt is the first 4-character type.
    vars = FileSelectVars{};
    vars.ProjectDirName = "Proj";
    vars.LoadMode = c.load;
    vars.AllowedExts = QLatin1String(c.allowed);
    vars.DefaultExt = vars.AllowedExts.left(4);
    prompts.shown.clear();
    const FileSelect& f = Show();
    TypeAndCommit(QLatin1String(c.typed));
    const QString title = prompts.shown.empty() ? QString() : prompts.shown.back().title;
    EXPECT_EQ(title, QLatin1String(c.message)) << c.name;
    // The form closes exactly when no message stopped the commit.
    EXPECT_EQ(f.View().Closed, title.isEmpty()) << c.name;
    if (!title.isEmpty()) continue;
    EXPECT_EQ(vars.ResultCode, c.resultCode) << c.name;
    if (*c.selected) EXPECT_EQ(vars.SelectedName, QLatin1String(c.selected)) << c.name;
    else EXPECT_EQ(vars.SelectedName, (global + "/GLOB.LAY").toUpper()) << c.name;
  }
}

TEST_F(FileSelectTest, OverwriteQuestions) {
  Write("design/Proj/chair.fur");
  Write("design/Proj/house.lay");
  vars.LoadMode = false;
  vars.AllowedExts = ".FUR.LAY";
  vars.DefaultExt = ".FUR";
  FileSelect& f = Show();
  // The answer is queued before the commit, so the overwrite question gets No.
  prompts.Answer(Answer::No);
  TypeAndCommit("chair");
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].title, "Overwrite?");
  // For .FUR the question speaks of a piece and uses the typed spelling; for .LAY the later
  // question gives the resolved path.
  EXPECT_EQ(prompts.shown[0].text,
            "A piece named chair already exists.\r\nDo you want to overwrite it?\r\n");
  EXPECT_FALSE(f.View().Closed);
  prompts.Answer(Answer::Yes);
  // Pressed again with Yes queued, the save goes ahead.
  f.Button_Click(3);
  EXPECT_TRUE(f.View().Closed);

  // The name passed in is saved again without a question, however it was spelled.
  vars.AllowedExts = ".LAY";
  vars.DefaultExt = ".LAY";
  // The passed name differs in case and slash from what would resolve, yet it counts as the same
  // file.
  vars.SelectedName = "proj\\house.lay";
  prompts.shown.clear();
  FileSelect& g = Show();
  g.Button_Click(3);
  EXPECT_TRUE(g.View().Closed);
  EXPECT_TRUE(prompts.shown.empty());

  // Passed in with its whole path, and chosen again in the list.
  vars.SelectedName = Path("design/Proj/house.lay");
  prompts.shown.clear();
  FileSelect& h = Show();
  h.LListView1_Click(0);
  // The list click and then a typed, upper-cased full path still match the passed name, so nothing
  // is asked.
  h.FileNameBox_Change(Path("design/Proj/house.lay").toUpper());  // typed in capitals
  h.Button_Click(3);
  EXPECT_TRUE(h.View().Closed);
  EXPECT_TRUE(prompts.shown.empty());

  vars.SelectedName.clear();
  Show();
  prompts.Answer(Answer::Yes);
  TypeAndCommit("house");
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text, "The file PROJ/HOUSE.LAY already exists.\rDo you want to overwrite it?");
}

TEST_F(FileSelectTest, LibraryLookups) {
  ThreeLibraries("POLE 3\r\n");
  vars.AllowedExts = ".LAY.LIB";
  vars.DefaultExt = ".LIB";
  vars.CurrentLibrary = "POL";

  // Not in POL: the STANDARD library is tried next.
  FileSelect& f = Show();
  // CANOPY is not in POL's index, so STANDARD is tried and the piece is found there as record 12.
  TypeAndCommit("canopy");
  EXPECT_TRUE(f.View().Closed);
  EXPECT_EQ(vars.SelectedName, "STANDARD,CANOPY");
  EXPECT_EQ(vars.LibRecNo, 12);
  // "STANDARD" padded with four spaces to 12 characters.
  EXPECT_EQ(vars.CurrentLibrary, "STANDARD    ");

  vars.CurrentLibrary = "POL";
  FileSelect& g = Show();
  TypeAndCommit("NOPE");
  EXPECT_FALSE(g.View().Closed);
  // When neither library has the piece, the message names STANDARD, the last library tried.
  EXPECT_EQ(prompts.shown.back().text,
            "NOPE - Piece not found in STANDARD furniture library.  Try again.");

  // "CODE," shows that library's pieces and keeps the form open.
  vars.CurrentLibrary = "POL";
  FileSelect& h = Show();
  // A code with a trailing comma switches the show type to that library's pieces and lists them.
  TypeAndCommit("TENTS,");
  EXPECT_FALSE(h.View().Closed);
  EXPECT_EQ(h.ShowType, ".LIB");
  EXPECT_TRUE(h.View().ShowWhatItems[h.View().ShowWhatIndex].contains("- TENTS Library"));
  EXPECT_EQ(Items(), QStringList({" STAKE"}));

  TypeAndCommit("XYZ,THING");
  EXPECT_EQ(prompts.shown.back().title, "Missing Library");
  // An unknown code, or one shaped like a path, both count as a missing library.
  TypeAndCommit("../X,THING");
  EXPECT_EQ(prompts.shown.back().title, "Missing Library");
}

// The STANDARD fallback of a typed piece belongs to that one commit: a later commit of another
// name, or a later showing of the form, must not close with the old piece.
class FileSelectFallbackTest : public FileSelectTest {
 protected:
  // POL has no index here, so a bare piece name in POL stops with "Missing Library" rather than
  // falling back.
  void SetUp() override {
    FileSelectTest::SetUp();
    ThreeLibraries({});  // POL has no index
    vars.AllowedExts = ".LIB";
    vars.DefaultExt = ".LIB";
    vars.CurrentLibrary = "POL";
  }
  void ExpectStillOpenWith(const char* title) {
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, title);
    EXPECT_FALSE(form->View().Closed);
    // LibRecNo stays 0, so no record number leaks out of a stopped commit.
    EXPECT_EQ(vars.LibRecNo, 0);
  }
};

TEST_F(FileSelectFallbackTest, IsNotKeptFromAnEarlierCommit) {
  Show();
  TypeAndCommit("CANOPY");
  ExpectStillOpenWith("Missing Library");
  // This commit is for another name; it must fail as not found in TENTS and not reuse the earlier
  // CANOPY.
  TypeAndCommit("TENTS,CHAIR");
  ExpectStillOpenWith("Not found");
  EXPECT_EQ(prompts.shown.back().text,
            "CHAIR - Piece not found in TENTS furniture library.  Try again.");
  EXPECT_NE(vars.SelectedName, "STANDARD,CANOPY");
}

TEST_F(FileSelectFallbackTest, IsNotKeptFromAnEarlierShowing) {
  Show();
  TypeAndCommit("CANOPY");
  ExpectStillOpenWith("Missing Library");
  // Button 1 is Cancel; it closes the form, which is then loaded again in place without Show.
  form->Button_Click(1);
  ASSERT_TRUE(form->View().Closed);
  // The same form shown again.
  vars.CurrentLibrary = "TENTS";
  form->Form_Load();
  form->Form_Activate(30000, 20000);
  form->StartShow_Timer();
  TypeAndCommit("TENTS,CHAIR");
  ExpectStillOpenWith("Not found");
  // Its own fallback still works within one commit.
  TypeAndCommit("CANOPY");
  EXPECT_TRUE(form->View().Closed);
  EXPECT_EQ(vars.SelectedName, "STANDARD,CANOPY");
  EXPECT_EQ(vars.LibRecNo, 12);
}

TEST_F(FileSelectTest, OptionKeepsATypedNameWhenNoneWasPassedIn) {
  vars.OptionStrings = {"Pages^.LAY", "Arrangements^.ARR", "", ""};
  vars.OptionFlags = {true, false, false, false};
  FileSelect& f = Show();
  ASSERT_EQ(f.View().PassedName, "");
  f.FileNameBox_Change("GARDEN");
  // With no passed name, the typed name stays in the box across the change of type.
  f.RadioOp_Click(1);
  EXPECT_EQ(f.ShowType, ".ARR");
  EXPECT_EQ(f.View().FileNameBox, "GARDEN");
  f.Button_Click(3);
  ASSERT_FALSE(prompts.shown.empty());
  // The load then looks for the typed name with the new .ARR type in the project folder.
  EXPECT_EQ(prompts.shown.back().text, "The file PROJ/GARDEN.ARR was not found");
}

// A load that fails leaves every name in the design folder as it is, blanks and all.
TEST_F(FileSelectTest, AFailedLoadRenamesNothing) {
  QDir(root.path()).mkpath("design/Old -Tents");
  Write("design/Proj/house .lay");
  Write("design/tent ~1.lay");
  Write("design/Old -Tents/pole .arr");
  const QStringList before = {"design/Old -Tents", "design/Proj/house .lay",
                              "design/tent ~1.lay", "design/Old -Tents/pole .arr"};
  FileSelect& f = Show();
  // The spaced "HOUSE .LAY" is not found even though "house .lay" exists.
  for (const char* typed : {"HOUSE .LAY", "MISSING"}) {
    TypeAndCommit(QLatin1String(typed));
    EXPECT_FALSE(f.View().Closed) << typed;
    ASSERT_FALSE(prompts.shown.empty()) << typed;
    EXPECT_EQ(prompts.shown.back().title, "File Not Found") << typed;
  }
  for (const QString& name : before) EXPECT_TRUE(QFileInfo::exists(Path(name))) << name.toStdString();
  // None of the names is changed to drop its blanks or hyphens.
  EXPECT_FALSE(QFileInfo::exists(Path("design/Proj/house.lay")));
  EXPECT_FALSE(QFileInfo::exists(Path("design/tent~1.lay")));
  EXPECT_FALSE(QFileInfo::exists(Path("design/Old-Tents")));
}

TEST_F(FileSelectTest, NewCancelAndWindowsDialog) {
  vars.OptionStrings = {"A", "B", "C", ""};
  vars.OptionFlags = {true, false, false, false};
  FileSelect& f = Show();
  f.RadioOp_Click(2);
  // Flags are reset after clicking option 2; New then sets option 2 again and keeps option 0.
  vars.OptionFlags = {true, false, false, false};
  f.Button_Click(0);
  EXPECT_EQ(vars.ResultCode, 3);
  // Result 3 with the ##NEW## marker asks for a new item.
  EXPECT_EQ(vars.SelectedName, "##NEW##");
  EXPECT_EQ(vars.OptionFlags, (std::array<bool, 4>{true, false, true, false}));

  FileSelect& g = Show();
  // Button 1 cancels: result 0 and an empty name.
  g.Button_Click(1);
  EXPECT_EQ(vars.ResultCode, 0);
  EXPECT_EQ(vars.SelectedName, "");

  // A file chosen in the Windows save dialog is not asked about a second time.
  Write("design/Proj/house.lay");
  vars.LoadMode = false;
  FileSelect& h = Show();
  prompts.shown.clear();
  // The queued text answers the file dialog with an existing page.
  prompts.Text(Path("design/Proj/house.lay"));
  h.FoldersButton_Click();
  EXPECT_TRUE(h.View().Closed);
  EXPECT_EQ(vars.SelectedName, Path("design/Proj/house.lay").toUpper());
  // Only the dialog request was shown, with no overwrite question after it.
  EXPECT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.lastFileRequest.title, "File to Save");
  EXPECT_EQ(prompts.lastFileRequest.filter, "Pages (*.lay *.LAY)");
  // The folder of the chosen file becomes the current folder.
  EXPECT_EQ(settings.CurrentFolder, Path("design"));
}

TEST_F(FileSelectTest, ScaleViewsLoadFromTheScaleFolder) {
  Write("scale/TOWN.VEW");
  vars.AllowedExts = ".LAY";
  FileSelect& f = Show();
  f.ScaleLoadState = -1;  // set by the host's "load a scale" option
  // In scale load state -1 the typed folder is dropped and the file is taken from the scale
  // folder.
  TypeAndCommit("OTHER\\TOWN.VEW");
  EXPECT_TRUE(f.View().Closed);
  EXPECT_EQ(vars.SelectedName, (Path("scale") + "/TOWN.VEW").toUpper());
}

}  // namespace
}  // namespace trinkora::carried
