// Title, author, auto-save and the Title and Author dialog.

#include "dialogs/author_dialog.h"
#include "document/title_author.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace trinkora {
namespace {

using testing::ReadAll;
using testing::ScriptedPrompts;
using testing::TestPath;
using testing::WriteFile;

// Each test gets a data folder with Instance1 inside, a TitleAuthor wired to those folders and to
// AuthorDialogRunner, and a RunDialog hook. The hook records what the dialog showed when it
// opened, then lets the test's answer act on it. By default the answer clicks OK.
class TitleAuthorTest : public ::testing::Test {
 protected:
  TitleAuthorTest() {
    QDir().mkpath(data);
    QDir().mkpath(instance);
    titles.SetFolders(data, instance, autoSave);
    titles.SetDialog(&dialog);
    // RunDialog is called in place of showing the dialog: it reads the title, author and auto-save
    // box as they opened, then runs answer to click or type as a user would.
    dialog.RunDialog = [this](AuthorDialog& dialog) {
      shownTitle = dialog.Title()->text();
      shownAuthor = dialog.Author()->text();
      shownChecked = dialog.AutoSave()->isChecked();
      if (answer) answer(dialog);
    };
  }

  QString data = TestPath("data");
  QString instance = TestPath("data/Instance1");
  QString autoSave = TestPath("data/AutoSave.txt");
  QString defaultAuthor = TestPath("data/DefaultAuthor.txt");
  ScriptedPrompts prompts;
  AuthorDialogRunner dialog{prompts};
  TitleAuthor titles{prompts};
  // But(0) is the OK button and But(1) is Cancel, as the layout test shows.
  std::function<void(AuthorDialog&)> answer = [](AuthorDialog& d) { d.But(0)->click(); };
  QString shownTitle, shownAuthor;
  bool shownChecked = false;
};

TEST_F(TitleAuthorTest, MissingTitleAndAuthorAreFilledInFromFilesCommandLineOrDefaults) {
  // The title comes from OrnTitle.txt, then the command-line title, then Untitled; the author from
  // OrnAuthor.txt, then the default author file, then Anon. The third case has the document title
  // win over the command line, the fourth the document author win over the default.
  struct Case {
    QString ornTitle, commandLine, ornAuthor, defaultAuthor;
    QString title, author;
  } cases[] = {
      {"", "", "", "", "Untitled", "Anon"},
      {"", "Tree", "", "", "Tree", "Anon"},
      {"Star", "Tree", "", "Bea", "Star", "Bea"},
      {"", "", "Cy", "Bea", "Untitled", "Cy"},
  };
  for (const Case& c : cases) {
    QFile::remove(instance + "/OrnTitle.txt");
    QFile::remove(instance + "/OrnAuthor.txt");
    QFile::remove(defaultAuthor);
    // Document files are written as Latin-1 bytes and the default author as UTF-8, the way each is
    // kept.
    if (!c.ornTitle.isEmpty()) WriteFile(instance + "/OrnTitle.txt", c.ornTitle.toLatin1() + "\r\n");
    if (!c.ornAuthor.isEmpty()) WriteFile(instance + "/OrnAuthor.txt", c.ornAuthor.toLatin1() + "\r\n");
    if (!c.defaultAuthor.isEmpty()) WriteFile(defaultAuthor, c.defaultAuthor.toUtf8() + "\r\n");
    // The loaded texts are cleared each time so GetTitleAndAuthor reads the files again.
    titles.OrnamentTitle.clear();
    titles.OrnamentAuthor.clear();
    titles.CommandLineTitle = c.commandLine;
    ASSERT_TRUE(titles.GetTitleAndAuthor());
    EXPECT_EQ(shownTitle, c.title);
    EXPECT_EQ(shownAuthor, c.author);
  }
}

TEST_F(TitleAuthorTest, TheFirstRealAuthorBecomesTheDefaultAndStaysIt) {
  struct Step {
    QString typed;
    QByteArray defaultFile;
  } steps[] = {{"Anon", ""}, {"   ", ""}, {"Dana", "Dana\r\n"}, {"Eve", "Dana\r\n"}};
  for (const Step& s : steps) {
    answer = [&](AuthorDialog& d) {
      d.Author()->setText(s.typed);
      d.But(0)->click();
    };
    ASSERT_TRUE(titles.GetTitleAndAuthor());
    EXPECT_EQ(titles.OrnamentAuthor, s.typed);
    EXPECT_EQ(ReadAll(defaultAuthor), s.defaultFile);
  }
}

TEST_F(TitleAuthorTest, CancelKeepsTitleAndAuthorAndOtherClosesCountAsOkUnchanged) {
  titles.OrnamentTitle = "Old";
  titles.OrnamentAuthor = "Ann";
  answer = [](AuthorDialog& d) {
    d.Title()->setText("New");
    d.But(1)->click();
  };
  // Cancel returns false, sets AuthorDialogCancelled and keeps the old title.
  EXPECT_FALSE(titles.GetTitleAndAuthor());
  EXPECT_TRUE(titles.AuthorDialogCancelled);
  EXPECT_EQ(titles.OrnamentTitle, "Old");
  // With all three flags false SaveAuthorAndTitle shows the dialog again; cancelled, it returns an
  // empty string and writes no file.
  EXPECT_EQ(titles.SaveAuthorAndTitle(false, false, false), QString());
  EXPECT_FALSE(QFile::exists(instance + "/OrnTitle.txt"));

  answer = [](AuthorDialog& d) {
    d.Title()->setText("New");
    d.reject();  // Esc
  };
  // Esc closes the dialog without taking the typed title, yet returns true and does not count as a
  // cancel.
  EXPECT_TRUE(titles.GetTitleAndAuthor());
  EXPECT_FALSE(titles.AuthorDialogCancelled);
  EXPECT_EQ(titles.OrnamentTitle, "Old");

  answer = [](AuthorDialog& d) {
    d.Title()->setText("New");
    d.But(0)->click();
  };
  // OK takes the typed title, and both files are written with CRLF endings.
  EXPECT_EQ(titles.SaveAuthorAndTitle(false, false, false), "New");
  EXPECT_EQ(ReadAll(instance + "/OrnTitle.txt"), "New\r\n");
  EXPECT_EQ(ReadAll(instance + "/OrnAuthor.txt"), "Ann\r\n");
}

TEST_F(TitleAuthorTest, SaveAuthorAndTitleSkipsTheDialogWhenConfirmedAndWritesNothingWhileUnloading) {
  int dialogs = 0;
  answer = [&](AuthorDialog& d) {
    ++dialogs;
    d.But(0)->click();
  };
  titles.OrnamentTitle = "Snow";
  titles.OrnamentAuthor = "Z\u00f6e";
  // With the third flag set nothing is written and nothing is returned.
  EXPECT_EQ(titles.SaveAuthorAndTitle(false, false, true), QString());
  EXPECT_FALSE(QFile::exists(instance + "/OrnTitle.txt"));
  // Either of the first two flags skips the dialog, writes the current texts and returns the
  // title.
  EXPECT_EQ(titles.SaveAuthorAndTitle(true, false, false), "Snow");
  EXPECT_EQ(titles.SaveAuthorAndTitle(false, true, false), "Snow");
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(ReadAll(instance + "/OrnAuthor.txt"), "Z\xf6" "e\r\n");  // Windows-1252 in the document
}

TEST_F(TitleAuthorTest, TheAutoSaveBoxActsAtOnceAndOnlyOnTheUsersClick) {
  // An AutoSave.txt file means auto-save is on, so the box opens checked; OK without touching it
  // leaves the file as it was.
  WriteFile(autoSave, " 1 \r\n");
  answer = [](AuthorDialog& d) { d.But(0)->click(); };
  ASSERT_TRUE(titles.GetTitleAndAuthor());
  EXPECT_TRUE(shownChecked);
  EXPECT_EQ(ReadAll(autoSave), " 1 \r\n");

  answer = [](AuthorDialog& d) {
    d.AutoSave()->click();  // unchecked
    d.But(1)->click();
  };
  // Clicking the box deletes AutoSave.txt at once, even though the dialog is then cancelled.
  EXPECT_FALSE(titles.GetTitleAndAuthor());
  EXPECT_FALSE(QFile::exists(autoSave));
  EXPECT_FALSE(titles.AutoSaveOn());

  answer = [](AuthorDialog& d) {
    d.AutoSave()->click();  // checked
    d.But(1)->click();
  };
  // Checking the box again writes the file back with the same contents, before Cancel is clicked.
  titles.GetTitleAndAuthor();
  EXPECT_EQ(ReadAll(autoSave), " 1 \r\n");
  EXPECT_TRUE(titles.AutoSaveOn());
}

// The document keeps title and author in Windows-1252: OK with characters it cannot hold names
// them and stays open; No leaves the texts to change, Yes puts the nearest letters in their
// place and leaves out the rest, and the next OK stores exactly what the boxes show.
TEST_F(TitleAuthorTest, CharactersTheDocumentCannotKeepAreNamedBeforeOkTakesThem) {
  const QString title = QString::fromUtf8("Zo\u00eb's Caf\u00e9 \u2014 \u0141\u00f3d\u017a \u65e5\u672c \U0001F384");
  const QString author = QString::fromUtf8("\u0141ukasz Nowak");
  // TookTexts after each click shows whether OK took the texts; boxes records what the fields held
  // after each click.
  std::vector<bool> tookAfterClick;
  QStringList boxes;
  answer = [&](AuthorDialog& d) {
    d.Title()->setText(title);
    d.Author()->setText(author);
    for (int i = 0; i < 3; ++i) {
      d.But(0)->click();
      tookAfterClick.push_back(d.TookTexts);
      boxes << d.Title()->text() + '|' + d.Author()->text();
    }
  };
  // The first OK is answered No and the fields stay as typed; the second is answered Yes and the
  // fields get the nearest texts; the third finds nothing missing and takes them without a box.
  prompts.Answer(desktop::Answer::No).Answer(desktop::Answer::Yes);
  ASSERT_TRUE(titles.GetTitleAndAuthor());
  EXPECT_EQ(tookAfterClick, std::vector<bool>({false, false, true}));
  const QString nearest = QString::fromUtf8("Zo\u00eb's Caf\u00e9 \u2014 L\u00f3dz");
  EXPECT_EQ(boxes, QStringList({title + '|' + author, nearest + "|Lukasz Nowak",
                                nearest + "|Lukasz Nowak"}));
  ASSERT_EQ(prompts.shown.size(), 2u);
  EXPECT_EQ(prompts.shown[0].buttons, desktop::Buttons::YesNo);
  // Each missing character is named once, in order of first appearance across title then author,
  // and those with a nearest letter are listed apart from those to be left out.
  EXPECT_EQ(prompts.shown[0].text,
            QString::fromUtf8("The ornament file cannot keep these characters of the title or "
                              "author: \u0141 \u017a \u65e5 \u672c \U0001F384\n\nClick Yes to put "
                              "the nearest letters in their place (\u0141 as L, \u017a as z) and "
                              "leave out the others (\u65e5 \u672c \U0001F384), then check the "
                              "texts and click OK. Click No to change them yourself."));
  EXPECT_EQ(titles.OrnamentTitle, nearest);
  EXPECT_EQ(titles.OrnamentAuthor, "Lukasz Nowak");

  // What is stored reads back as it was shown: no character turned into "?".
  titles.SaveAuthorAndTitle(true, false, false);
  titles.OrnamentTitle.clear();
  titles.OrnamentAuthor.clear();
  answer = [](AuthorDialog& d) { d.But(0)->click(); };
  ASSERT_TRUE(titles.GetTitleAndAuthor());
  EXPECT_EQ(shownTitle, nearest);
  EXPECT_EQ(shownAuthor, "Lukasz Nowak");
  EXPECT_EQ(prompts.shown.size(), 2u);
}

// Letters typed or pasted decomposed (e and a combining acute) are taken as the composed
// letters the document keeps: not named as lone accents, and not offered without them.
TEST_F(TitleAuthorTest, DecomposedLettersAreKeptComposed) {
  answer = [](AuthorDialog& d) {
    d.Title()->setText(QString::fromUtf8("E\u0301te\u0301 a\u0300 Lo\u0301dz\u0301"));
    d.Author()->setText(QString::fromUtf8("Rene\u0301e"));
    d.But(0)->click();  // names ź, the one letter the document cannot keep; Yes
    d.But(0)->click();
  };
  prompts.Answer(desktop::Answer::Yes);
  ASSERT_TRUE(titles.GetTitleAndAuthor());
  // Only one box appears: é, à and ó compose to letters the document keeps, and ź alone is named.
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_TRUE(prompts.shown[0].text.startsWith(QString::fromUtf8(
      "The ornament file cannot keep these characters of the title or author: \u017a\n\n")))
      << prompts.shown[0].text.toStdString();
  EXPECT_EQ(titles.OrnamentTitle, QString::fromUtf8("\u00c9t\u00e9 \u00e0 L\u00f3dz"));
  EXPECT_EQ(titles.OrnamentAuthor, QString::fromUtf8("Ren\u00e9e"));
  EXPECT_EQ(titles.SaveAuthorAndTitle(true, false, false),
            QString::fromUtf8("\u00c9t\u00e9 \u00e0 L\u00f3dz"));
  // The stored bytes are the composed Windows-1252 letters.
  EXPECT_EQ(ReadAll(instance + "/OrnTitle.txt"), QByteArray("\xc9t\xe9 \xe0 L\xf3" "dz\r\n"));

  // Decomposed and nothing the document cannot keep: OK takes it at once, composed.
  answer = [](AuthorDialog& d) {
    d.Title()->setText(QString::fromUtf8("E\u0301te\u0301"));
    d.But(0)->click();
  };
  ASSERT_TRUE(titles.GetTitleAndAuthor());
  // No box is added, and the title is stored composed.
  EXPECT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(titles.OrnamentTitle, QString::fromUtf8("\u00c9t\u00e9"));
}

// Esc keeps the texts the dialog opened with; where those came from outside the document (a
// command-line file's name, the default author) and cannot be kept, it asks the same way.
TEST_F(TitleAuthorTest, EscWithTextsTheDocumentCannotKeepAsksToo) {
  // The default author is read as UTF-8, so Ł reaches the dialog intact and must be offered as L.
  WriteFile(defaultAuthor, QString::fromUtf8("\u0141ukasz\r\n").toUtf8());
  titles.CommandLineTitle = QString::fromUtf8("\u65e5\u672c Tree");
  bool closed = true;
  answer = [&](AuthorDialog& d) {
    d.reject();  // Esc: No
    // After a No the dialog must still be open: it has neither taken the texts nor been accepted.
    closed = d.TookTexts || d.result() == QDialog::Accepted;
    d.reject();  // Esc: Yes
    EXPECT_EQ(d.Title()->text(), "Tree");
    EXPECT_EQ(d.Author()->text(), "Lukasz");
    d.But(0)->click();
  };
  prompts.Answer(desktop::Answer::No).Answer(desktop::Answer::Yes);
  // Esc answered Yes ends like OK, returning true with the nearest texts.
  ASSERT_TRUE(titles.GetTitleAndAuthor());
  EXPECT_FALSE(closed);
  EXPECT_EQ(prompts.shown.size(), 2u);
  EXPECT_EQ(titles.OrnamentTitle, "Tree");
  EXPECT_EQ(titles.OrnamentAuthor, "Lukasz");
  // The default author is a local file in UTF-8 and keeps every character.
  EXPECT_EQ(ReadAll(defaultAuthor), QString::fromUtf8("\u0141ukasz\r\n").toUtf8());
}

TEST_F(TitleAuthorTest, TheDialogHasItsDesignedTextsAndPlaces) {
  // Sizes and places are checked as exact pixels, so any layout change shows up here.
  AuthorDialog dialog("T", "A", autoSave, prompts);
  EXPECT_EQ(dialog.size(), QSize(329, 181));
  EXPECT_TRUE(dialog.windowTitle().isEmpty());
  EXPECT_EQ(dialog.AuthorLab(0)->text(), "by");
  EXPECT_EQ(dialog.AuthorLab(1)->text(), "Title and Author");
  EXPECT_EQ(dialog.AuthorLab(1)->geometry(), QRect(56, 40, 201, 25));
  EXPECT_EQ(dialog.Title()->geometry(), QRect(8, 68, 309, 24));
  EXPECT_EQ(dialog.Author()->geometry(), QRect(8, 120, 309, 24));
  EXPECT_EQ(dialog.But(0)->text(), "OK");
  EXPECT_EQ(dialog.But(0)->geometry(), QRect(112, 8, 93, 25));
  EXPECT_EQ(dialog.But(1)->text(), "Cancel");
  EXPECT_EQ(dialog.But(1)->geometry(), QRect(260, 4, 65, 17));
  EXPECT_EQ(dialog.AutoSave()->text(), "Auto-save the ornament");
  EXPECT_EQ(dialog.AuthorLab(1)->font().pointSizeF(), 14.5);
  EXPECT_EQ(dialog.Title()->font().pointSizeF(), 11.5);
  EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(255, 255, 192));
  EXPECT_EQ(dialog.Title()->nextInFocusChain(), dialog.Author());
}

// The dialog opens beside the window's model as the window stands when it opens (a window
// moved or laid out anew since moves it), and at the parent's centre with nothing to stand by.
TEST_F(TitleAuthorTest, TheDialogOpensBesideTheWidgetItIsGivenAsItStandsThen) {
  // The window and the model move after Near is set and before the dialog opens; the expected
  // place uses their new positions, so the dialog must be placed when it opens.
  QWidget window;
  window.setGeometry(200, 150, 900, 600);
  QWidget model(&window);
  model.move(300, 10);
  window.show();
  dialog.Parent = &window;
  dialog.Near = &model;
  window.move(120, 90);
  model.move(420, 10);
  QPoint shownAt;
  answer = [&](AuthorDialog& d) {
    shownAt = d.pos();
    d.But(0)->click();
  };
  ASSERT_TRUE(titles.GetTitleAndAuthor());
  // The expected place is a fixed offset from the window's frame corner as it stands when the
  // dialog opens.
  EXPECT_EQ(shownAt, window.frameGeometry().topLeft() + QPoint(380, 40));

  // With no widget to stand by, the dialog is centred on the parent instead, so it opens
  // elsewhere.
  dialog.Near = nullptr;
  ASSERT_TRUE(titles.GetTitleAndAuthor());
  EXPECT_NE(shownAt, window.frameGeometry().topLeft() + QPoint(380, 40));
}

TEST_F(TitleAuthorTest, SetDefaultAuthorReplacesTheFileOnlyWithARealName) {
  WriteFile(defaultAuthor, "Old\r\n");
  // Four replies are queued: an empty text, a cancelled prompt and blanks each leave the file
  // alone, and the fourth gives a real name.
  prompts.Text(QString()).Text(std::nullopt).Text(QStringLiteral("  ")).Text(QStringLiteral("New Name"));
  for (int i = 0; i < 3; ++i) {
    titles.mnuDefAuthor_Click();
    EXPECT_EQ(ReadAll(defaultAuthor), "Old\r\n");
  }
  titles.OrnamentAuthor = "Kept";
  // The default author is replaced, but the current ornament's author is not.
  titles.mnuDefAuthor_Click();
  EXPECT_EQ(ReadAll(defaultAuthor), "New Name\r\n");
  EXPECT_EQ(titles.OrnamentAuthor, "Kept");
  EXPECT_EQ(prompts.shown.back().text, "Enter the name of the default author:");
  EXPECT_EQ(prompts.shown.back().title, "Default Author");
}

}  // namespace
}  // namespace trinkora

