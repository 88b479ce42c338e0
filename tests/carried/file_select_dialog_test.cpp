// The file selection form offscreen: one round trip per mode with scripted prompts.
#include "carried/file_select_dialog.h"

#include "file_select_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace trinkora::carried {
namespace {

using desktop::Answer;

// Builds a left-button event at a widget-local point; the held-buttons state is NoButton on
// release because the button is up by then. sendEvent delivers it synchronously, with no event
// loop needed.
void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void Click(QWidget* w, QPoint at) {
  Mouse(w, QEvent::MouseButtonPress, at);
  Mouse(w, QEvent::MouseButtonRelease, at);
}
// Follows Qt's own order of press, release, double-click, release, so the list sees a whole click
// before the double-click.
void DoubleClick(QWidget* w, QPoint at) {
  Click(w, at);
  Mouse(w, QEvent::MouseButtonDblClick, at);
  Mouse(w, QEvent::MouseButtonRelease, at);
}
// The text travels with the key code because line edits insert the event's text, not the key code.
void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}
// Key codes for letters are upper case in Qt, so the code is upper-cased while the text keeps the
// typed character; SaveByTypingAndEnter shows the box itself turning "house" into "HOUSE".
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) Key(w, c.toUpper().unicode(), QString(c));
}
// Lets events and timers run until done() holds or two seconds have passed.
bool WaitFor(const std::function<bool()>& done) {
  // done() is checked once more after the loop, so a condition met on the last pass still counts
  // as success.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class FileSelectDialogTest : public FileSelectFixture {
 protected:
  void SetUp() override {
    FileSelectFixture::SetUp();
    // Two allowed types, so the show-type combo starts with two entries, as LoadByClickingAnItem
    // expects.
    vars.AllowedExts = ".LAY.ARR";
  }
  // Opens the dialog and lets its start-up step run.
  void Open() {
    // Replaces any earlier dialog, so a test may call Open again with changed vars; DirRaft
    // becoming visible marks the end of the start-up step, which is only awaited when ShowOpen
    // left the dialog open.
    dialog = std::make_unique<FileSelectDialog>(vars, settings, libraries, prompts, files);
    dialog->ShowOpen();
    if (dialog->isVisible()) {
      auto* raft = Find<QWidget>("DirRaft");
      EXPECT_TRUE(WaitFor([raft] { return raft->isVisible(); }));
    }
  }
  template <typename W>
  W* Find(const char* name) const {
    W* w = dialog->findChild<W*>(QLatin1String(name));
    // EXPECT_NE records a failure but still returns null, so a wrong object name fails here and
    // then crashes at its first use.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void ClickItem(const char* list, int row, bool twice = false) {
    auto* box = Find<QListWidget>(list);
    // Clicks go to the viewport at the centre of the item's rectangle, because a list widget takes
    // its mouse input through the viewport.
    const QRect rect = box->visualItemRect(box->item(row));
    if (twice)
      DoubleClick(box->viewport(), rect.center());
    else
      Click(box->viewport(), rect.center());
  }

  std::unique_ptr<FileSelectDialog> dialog;
};

TEST_F(FileSelectDialogTest, LoadByClickingAnItem) {
  Write("design/Proj/house.lay");
  Write("design/Proj/barn.lay");
  QImage companion(40, 20, QImage::Format_RGB32);
  companion.fill(Qt::red);
  // The companion carries PNG content under the ".l@y" name, so the preview can only come from
  // reading the content.
  ASSERT_TRUE(companion.save(root.filePath("design/Proj/house.l@y"), "PNG"));
  Open();
  auto* combo = Find<QComboBox>("ShowWhat");
  ASSERT_EQ(combo->count(), 2);
  EXPECT_TRUE(combo->currentText().startsWith("Pages"));
  auto* list = Find<QListWidget>("LListView1_0");
  ASSERT_EQ(list->count(), 2);
  // Two pages, and house is row 1, shown with a leading blank before the bare name.
  EXPECT_EQ(list->item(1)->text(), " house");
  ClickItem("LListView1_0", 1);
  EXPECT_EQ(Find<QLabel>("PassedName")->text(), "PROJ/HOUSE.LAY");
  EXPECT_EQ(Find<QLineEdit>("FileNameBox")->text(), "HOUSE");
  // The companion ("@") picture shows, read by its content whatever its name.
  EXPECT_TRUE(Find<QLabel>("Preview")->isVisible());
  EXPECT_EQ(dialog->PreviewImage().pixelColor(5, 5), QColor(Qt::red));
  // Button_3 commits a load: ResultCode 1, the chosen name upper-cased with the project folder,
  // and DefaultExt set to the chosen type.
  Find<QPushButton>("Button_3")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(vars.SelectedName, "PROJ/HOUSE.LAY");
  EXPECT_EQ(vars.ResultCode, 1);
  EXPECT_EQ(vars.DefaultExt, ".LAY");
}

TEST_F(FileSelectDialogTest, DoubleClickCommitsAndNoPreviewIsSaid) {
  Write("design/Proj/barn.lay");
  Open();
  ClickItem("LListView1_0", 0);
  EXPECT_FALSE(Find<QLabel>("Preview")->isVisible());
  EXPECT_EQ(Find<QLabel>("Label2")->text(),
            "No preview available. Load and resave this item to create a preview.");
  // The double-click alone commits, without the load button.
  ClickItem("LListView1_0", 0, true);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(vars.SelectedName, "PROJ/BARN.LAY");
}

TEST_F(FileSelectDialogTest, EnterInTheListLoads) {
  Write("design/Proj/barn.lay");
  Open();
  ClickItem("LListView1_0", 0);
  Key(Find<QListWidget>("LListView1_0"), Qt::Key_Return, "\r");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(vars.SelectedName, "PROJ/BARN.LAY");
}

// The form sees every key first: Enter loads whichever control has the focus, not only the
// name box and the list.
TEST_F(FileSelectDialogTest, EnterFromAnyControlLoads) {
  Write("design/Proj/barn.lay");
  for (const char* control : {"ListStyle_0", "FoldersButton", "DirRaft"}) {
    SCOPED_TRACE(control);
    // Cleared each round so a result left by the previous control cannot satisfy the check.
    vars.SelectedName.clear();
    Open();
    ClickItem("LListView1_0", 0);
    auto* target = Find<QWidget>(control);
    target->setFocus();
    Key(target, Qt::Key_Return, "\r");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(vars.SelectedName, "PROJ/BARN.LAY");
    EXPECT_EQ(vars.ResultCode, 1);
  }
}

TEST_F(FileSelectDialogTest, SaveByTypingAndEnter) {
  Write("design/Proj/house.lay");
  vars.LoadMode = false;
  Open();
  EXPECT_EQ(Find<QPushButton>("Button_3")->text(), "Save");
  EXPECT_FALSE(Find<QToolButton>("KillButton")->isVisible());  // never for pages being saved
  auto* box = Find<QLineEdit>("FileNameBox");
  box->clear();
  Type(box, "house");
  EXPECT_EQ(box->text(), "HOUSE");
  // The page already exists, so Enter asks "Overwrite?"; the answer is queued before the key, and
  // No keeps the dialog open.
  prompts.Answer(Answer::No);
  Key(box, Qt::Key_Return, "\r");
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].title, "Overwrite?");
  prompts.Answer(Answer::Yes);
  Key(box, Qt::Key_Return, "\r");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(vars.SelectedName, "PROJ/HOUSE.LAY");
}

TEST_F(FileSelectDialogTest, OptionsAndListStyle) {
  vars.QuestionText = "Which?";
  // A "~" before an option disables it and is dropped from its caption; empty entries leave their
  // radio buttons hidden.
  vars.OptionStrings = {"Pages^.LAY", "~Arrangements^.ARR", "", ""};
  vars.OptionFlags = {true, false, false, false};
  vars.ShowNewButton = true;
  Open();
  EXPECT_EQ(Find<QLabel>("Question")->text(), "Which?");
  EXPECT_TRUE(Find<QRadioButton>("RadioOp_0")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("RadioOp_1")->isEnabled());
  EXPECT_EQ(Find<QLabel>("OptionText_1")->text(), "Arrangements");
  EXPECT_FALSE(Find<QRadioButton>("RadioOp_2")->isVisible());
  EXPECT_EQ(Find<QComboBox>("ShowWhat")->count(), 1);

  // The two list styles are two separate list widgets, of which the buttons show one at a time.
  Find<QToolButton>("ListStyle_0")->click();
  EXPECT_TRUE(Find<QListWidget>("LListView1_1")->isVisible());
  EXPECT_FALSE(Find<QListWidget>("LListView1_0")->isVisible());
  Find<QToolButton>("ListStyle_1")->click();
  EXPECT_TRUE(Find<QListWidget>("LListView1_0")->isVisible());

  // Button_0 is the New button, enabled by ShowNewButton: ResultCode 3 with the "##NEW##" name.
  Find<QPushButton>("Button_0")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(vars.ResultCode, 3);
  EXPECT_EQ(vars.SelectedName, "##NEW##");
}

TEST_F(FileSelectDialogTest, LibraryModeAlbumAndEscape) {
  vars.DialogParam = "library";
  Open();
  EXPECT_TRUE(Find<QToolButton>("FurPickB")->isVisible());
  EXPECT_FALSE(Find<QToolButton>("KillButton")->isVisible());
  Find<QToolButton>("FurPickB")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(vars.SelectedName, "<Switch>");

  // Non-empty values first, so Escape's reset to an empty name and ResultCode 0 can be seen.
  vars.SelectedName = "X";
  vars.ResultCode = 2;
  Open();
  Key(dialog.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(vars.SelectedName, "");
  EXPECT_EQ(vars.ResultCode, 0);
}

TEST_F(FileSelectDialogTest, LibraryPieceDrawn) {
  // The index line "CANOPY 1" gives the piece its name and record 1, so the box shows "POL,CANOPY"
  // and LibRecNo becomes 1.
  Write("lib/POL_.A@R", "CANOPY 1\r\n");
  Write("lib/POL.ARR", QByteArray(24, '\0'));
  libraries.LibNames[1] = "Pole Tents - POL Library";
  libraries.LibCount = 1;
  vars.AllowedExts = ".LIB";
  vars.DefaultExt = ".LIB";
  vars.CurrentLibrary = "POL";
  Open();
  ClickItem("LListView1_0", 0);
  EXPECT_EQ(Find<QLineEdit>("FileNameBox")->text(), "POL,CANOPY");
  EXPECT_EQ(vars.LibRecNo, 1);
  EXPECT_TRUE(Find<QLabel>("Preview")->isVisible());
}

TEST_F(FileSelectDialogTest, PictureMode) {
  vars.DialogParam = "GetPictureFile";
  prompts.Text(root.filePath("global/Sky.jpg"));
  dialog = std::make_unique<FileSelectDialog>(vars, settings, libraries, prompts, files);
  // In picture mode the scripted prompt supplies the path, which comes back upper-cased as
  // SelectedName.
  dialog->ShowModal();  // returns at once: only the picture dialog shows
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(vars.SelectedName, root.filePath("global/Sky.jpg").toUpper());
  EXPECT_EQ(prompts.lastFileRequest.title, "Select Background Picture");
  EXPECT_EQ(prompts.lastFileRequest.filter,
            "JPG Images (*.jpg *.JPG);;Bitmaps (*.bmp *.BMP);;PNG Images (*.png *.PNG)");
}

}  // namespace
}  // namespace trinkora::carried
