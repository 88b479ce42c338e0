// The exit's autosave in the real window offscreen: changes it holds still count after the
// next start restores it, so nothing replaces them without the question; and two windows never
// save over each other's unsaved work: what one exit would replace is kept and offered by the
// next start.

#include "document/document_files.h"
#include "session/last_ornament.h"
#include "document/slice_edits.h"
#include "mainwindow/slices/slice_commands.h"
#include "test_home.h"
#include "window_program.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace trinkora {
namespace {

using desktop::Answer;
using testing::Program;
using testing::PromptRecord;
using testing::TestPath;

void Trigger(Program& p, const char* name) {
  QAction* item = p.window->findChild<QAction*>(QLatin1String(name));
  ASSERT_NE(item, nullptr) << name;
  item->trigger();
}

DocumentFiles& Doc(Program& p) { return *Inside(p.window).Document(); }
int Thumbs(Program& p) { return Inside(p.window).Strip().ThumbCount(); }

// A copy of the three-slice fixture at name in the test's home.
QString ThreeSlices(const QString& name) {
  const QString path = TestPath(name);
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(testing::FixturePath("document/three_slices.orn"), path));
  return path;
}

QString Picture() {
  const QString path = TestPath("photo.png");
  QImage picture(300, 200, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  EXPECT_TRUE(picture.save(path, "PNG"));
  return path;
}

// The questions about unsaved changes asked so far.
int ChangeQuestions(const Program& p) {
  int asked = 0;
  for (const PromptRecord& r : p.prompts.shown)
    asked += r.kind == PromptRecord::Kind::Message && r.buttons == desktop::Buttons::SaveDiscardCancel;
  return asked;
}

QStringList Titles(const Program& p) {
  QStringList titles;
  for (const PromptRecord& r : p.prompts.shown) titles << r.title;
  return titles;
}

// What exits kept in the ornaments folder instead of saving over it.
QStringList Kept() {
  const QDir ornaments(TestPath("Documents/Trinkora Files/Ornaments"));
  QStringList kept;
  for (const QString& name : ornaments.entryList({"Unsaved Ornament *.orn"}, QDir::Files))
    kept << ornaments.filePath(name);
  return kept;
}

// Opened, changed with Clear Model, then File > Exit: the autosave holds the changes.
void ExitWithChanges(const QString& document) {
  Program p;
  p.Start();
  ASSERT_TRUE(Doc(p).LoadOrnament(document));
  Trigger(p, "mnuModelReset");
  ASSERT_EQ(p.window->windowTitle(), "Three Ornament - Changed");
  Trigger(p, "mnuExit");
  ASSERT_FALSE(p.window->isVisible());
}

// The restored autosave still has its changes: a recent document and a picture as a new
// ornament each ask first, and Cancel keeps it. A start that leaves it alone saves it again,
// changes and all, and keeps nothing aside; once the changes are given up, the next start has
// none to guard.
TEST(Autosave, ChangesTheExitSavedStillCountAfterTheRestart) {
  const QString three = ThreeSlices("Three.orn");
  ExitWithChanges(three);

  const char* openers[] = {"mnuRec0", "mnuLoadPic"};
  for (const char* opener : openers) {
    SCOPED_TRACE(opener);
    Program p;
    p.Start();
    ASSERT_EQ(Thumbs(p), 3) << "the autosave is restored";
    EXPECT_TRUE(Doc(p).OrnamentChanged());
    EXPECT_EQ(Doc(p).Recent().List().value(0), three);
    if (QLatin1String(opener) == QLatin1String("mnuLoadPic")) p.prompts.Text(Picture());
    p.prompts.Answer(Answer::Cancel);
    Trigger(p, opener);
    EXPECT_TRUE(p.prompts.ScriptUsedUp());
    EXPECT_EQ(ChangeQuestions(p), 1);
    EXPECT_EQ(Thumbs(p), 3);
    EXPECT_TRUE(Doc(p).OrnamentChanged());
    Trigger(p, "mnuExit");
  }
  EXPECT_TRUE(Kept().isEmpty()) << "one window's own autosave is saved over";

  {
    Program p;
    p.Start();
    ASSERT_TRUE(Doc(p).OrnamentChanged());
    p.prompts.Answer(Answer::Discard);
    Trigger(p, "mnuRec0");
    EXPECT_EQ(ChangeQuestions(p), 1);
    EXPECT_FALSE(Doc(p).OrnamentChanged());
    EXPECT_EQ(Doc(p).OrnamentName(), "Three");
    Trigger(p, "mnuExit");
  }
  Program p;
  p.Start();
  EXPECT_EQ(Thumbs(p), 3);
  EXPECT_FALSE(Doc(p).OrnamentChanged()) << "the changes were given up";
  EXPECT_TRUE(p.prompts.shown.empty());
  EXPECT_TRUE(Kept().isEmpty());
  p.window->mnuExit2_Click();
}

// A new ornament made from a picture and never saved is unsaved work through the autosave: a
// restart restores it without changes (as it was made), and a later start that opens another
// document from the command line keeps it at its exit instead of saving over it.
TEST(Autosave, AnEarlierExitsPictureOrnamentIsKept) {
  {
    Program p;
    p.Start();
    p.prompts.Text(Picture());
    Trigger(p, "mnuLoadPic");
    ASSERT_EQ(Thumbs(p), 1);
    Trigger(p, "mnuExit");
  }
  {
    Program p;
    p.Start();
    EXPECT_EQ(Thumbs(p), 1);
    EXPECT_FALSE(Doc(p).OrnamentChanged());
    Trigger(p, "mnuExit");
  }
  EXPECT_TRUE(Kept().isEmpty());
  Program p;
  ASSERT_TRUE(p.window->Form_Load({testing::kRelease, ThreeSlices("Three.orn")}));
  p.window->show();
  p.window->StartStuff_Timer();
  p.window->HideSplashRaft_Timer();
  ASSERT_EQ(Doc(p).OrnamentName(), "Three");
  Trigger(p, "mnuExit");
  ASSERT_EQ(Kept().size(), 1);
  Program next;
  next.prompts.Answer(Answer::Yes);
  next.Start();
  EXPECT_EQ(Titles(next), QStringList{"Load Kept Ornament?"});
  EXPECT_EQ(Thumbs(next), 1) << "the picture ornament";
  next.window->mnuExit2_Click();
}

// Window one: a document, then a new ornament from a picture, never saved. Window two:
// another document, changed. File > Exit in one, then in two: neither asks, and two's exit
// keeps one's ornament before it saves its own. The next start offers what was kept: Yes loads
// it, No loads two's autosave with its changes; either way it is offered once, and an exit
// that did not take over two's autosave keeps that too.
TEST(Autosave, TwoWindowsNeverSaveOverEachOthersWork) {
  for (Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
    {
      Program one, two;
      one.Start();
      ASSERT_TRUE(Doc(one).LoadOrnament(ThreeSlices("Tree.orn")));
      one.prompts.Text(Picture());
      Trigger(one, "mnuLoadPic");
      ASSERT_EQ(Thumbs(one), 1);
      two.Start();
      ASSERT_TRUE(Doc(two).LoadOrnament(ThreeSlices("Three.orn")));
      Trigger(two, "mnuModelReset");
      Trigger(one, "mnuExit");
      Trigger(two, "mnuExit");
      EXPECT_TRUE(one.prompts.MessageTexts().isEmpty());
      EXPECT_TRUE(two.prompts.MessageTexts().isEmpty());
    }
    ASSERT_EQ(Kept().size(), 1) << "window one's ornament";
    const QString kept = Kept()[0];

    {
      Program next;
      next.prompts.Answer(answer);
      next.Start();
      EXPECT_EQ(Titles(next), QStringList{"Load Kept Ornament?"});
      EXPECT_TRUE(next.prompts.MessageTexts().value(0).contains(QDir::toNativeSeparators(kept)));
      if (answer == Answer::Yes) {
        EXPECT_EQ(Thumbs(next), 1) << "window one's picture ornament";
        EXPECT_EQ(Doc(next).OrnamentPath(), kept);
      } else {
        EXPECT_EQ(Thumbs(next), 3) << "window two's autosave";
        EXPECT_TRUE(Doc(next).OrnamentChanged());
      }
      Trigger(next, "mnuExit");
    }
    EXPECT_TRUE(QFileInfo(kept).isFile()) << "what was kept stays whatever the answer";
    // Yes left two's autosave untaken: that exit kept it in turn.
    EXPECT_EQ(Kept().size(), answer == Answer::Yes ? 2 : 1);

    Program last;
    if (answer == Answer::Yes) last.prompts.Answer(Answer::No);
    last.Start();
    EXPECT_EQ(Titles(last).count("Load Kept Ornament?"), answer == Answer::Yes ? 1 : 0)
        << "each kept ornament is offered once";
    last.window->mnuExit2_Click();
    QDir(TestPath("")).removeRecursively();
  }
}

// Window B, then window A. A makes a new ornament from a picture, never saved, and ends: the
// autosave holds it. B is killed. The next start finds B's folder and asks; No means not now:
// the autosave is kept as an exit keeps it, offered by a later start, never deleted. The same
// when the killed window had itself restored that autosave.
TEST(Autosave, NoAfterACrashKeepsTheAutosavesUnsavedWork) {
  for (bool killedRestoredIt : {false, true}) {
    SCOPED_TRACE(killedRestoredIt ? "the killed window had restored it" : "another window's");
    {
      Program b;
      b.Start();
      {
        Program a;
        a.Start();
        a.prompts.Text(Picture());
        Trigger(a, "mnuLoadPic");
        ASSERT_EQ(Thumbs(a), 1);
        Trigger(a, "mnuExit");
      }
      if (killedRestoredIt) b.window->mnuExit2_Click();
      b.window.reset();  // killed, unless it ended above
    }
    if (killedRestoredIt) {
      Program restored;
      restored.Start();
      ASSERT_EQ(Thumbs(restored), 1);
      restored.window.reset();  // killed
    }
    ASSERT_TRUE(QFileInfo(TestPath(".local/share/Trinkora/Instance1")).isDir());
    {
      Program next;
      next.prompts.Answer(Answer::No);
      next.Start();
      EXPECT_EQ(Titles(next), QStringList{"Load Last Ornament?"});
      EXPECT_EQ(Thumbs(next), 1) << "the stock picture";
      EXPECT_TRUE(Doc(next).OrnamentPath().isEmpty());
      EXPECT_FALSE(QFileInfo::exists(TestPath(".local/share/Trinkora/LastOrnament.orn")));
      ASSERT_EQ(Kept().size(), 1) << "the picture ornament, kept";
      next.window->mnuExit2_Click();
    }
    Program later;
    later.prompts.Answer(Answer::Yes);
    later.Start();
    EXPECT_EQ(Titles(later), QStringList{"Load Kept Ornament?"});
    EXPECT_EQ(Doc(later).OrnamentPath(), Kept().value(0));
    EXPECT_EQ(Thumbs(later), 1);
    later.window->mnuExit2_Click();
    QDir(TestPath("")).removeRecursively();
  }
}

// Two windows. Window one changes its ornament and ends: the autosave holds the changes.
// Window two resets the program. Whether window two still has a slice (so that its own exit
// saves, keeping one's autosave first) or none (so that it saves nothing), one's work is kept
// and offered by the next start.
TEST(Autosave, TheResetKeepsAnotherWindowsUnsavedWork) {
  for (bool sliceLeft : {true, false}) {
    SCOPED_TRACE(sliceLeft ? "a slice left in the resetting window" : "no slice left");
    {
      Program one, two;
      one.Start();
      two.Start();
      if (!sliceLeft) {
        two.prompts.Answer(Answer::Yes);  // "Are you sure you want to delete this slice ..."
        Inside(two.window).Commands().Edits().DeleteSlice();
      }
      ASSERT_EQ(Thumbs(two), sliceLeft ? 1 : 0);
      ASSERT_TRUE(Doc(one).LoadOrnament(ThreeSlices("Three.orn")));
      Trigger(one, "mnuModelReset");
      Trigger(one, "mnuExit");
      Trigger(two, "mnuModelReset");
      if (Doc(two).OrnamentChanged()) two.prompts.Answer(Answer::Discard);
      two.prompts.Answer(Answer::OK);
      two.window->mnuResetProg_Click();
      ASSERT_FALSE(two.window->isVisible());
      EXPECT_TRUE(Titles(two).contains("Reset the Program?"));
    }
    EXPECT_FALSE(QFileInfo::exists(TestPath(".local/share/Trinkora/LastOrnament.orn")));
    ASSERT_EQ(Kept().size(), 1) << "window one's changed ornament";
    Program next;
    next.prompts.Answer(Answer::Yes);
    next.Start();
    EXPECT_EQ(Titles(next), QStringList{"Load Kept Ornament?"});
    EXPECT_EQ(Thumbs(next), 3);
    next.window->mnuExit2_Click();
    QDir(TestPath("")).removeRecursively();
  }
}

// While another copy holds the autosave's turn (its exit under way, or stuck), a start does not
// wait for it without a window: the window comes up with its ornament, and the kept ornament is
// offered once the turn is free; Yes loads it then.
TEST(Autosave, AStartShowsTheWindowAndTakesTheTurnLater) {
  const QString ornaments = TestPath("Documents/Trinkora Files/Ornaments");
  QDir().mkpath(ornaments);
  const QString kept = ornaments + "/Unsaved Ornament 1.orn";
  ASSERT_TRUE(QFile::copy(testing::FixturePath("document/three_slices.orn"), kept));
  const QString data = TestPath(".local/share/Trinkora");
  testing::WriteFile(data + "/KeptOrnaments.txt", (kept + "\n").toUtf8());
  Program p;
  auto other = std::make_unique<AutosaveTurn>(data);
  QElapsedTimer started;
  started.start();
  p.Start();
  EXPECT_LT(started.elapsed(), 10000);
  EXPECT_TRUE(p.window->isVisible());
  EXPECT_TRUE(p.prompts.shown.empty());
  EXPECT_EQ(Thumbs(p), 1) << "the stock picture meanwhile";
  p.prompts.Answer(Answer::Yes);
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(p.prompts.shown.empty()) << "not while the turn is held";
  other.reset();
  waited.restart();
  while (p.prompts.shown.empty() && waited.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(Titles(p), QStringList{"Load Kept Ornament?"});
  EXPECT_EQ(Thumbs(p), 3);
  EXPECT_EQ(Doc(p).OrnamentPath(), kept);
  EXPECT_TRUE(KeptOrnaments(Inside(p.window).Folders()).isEmpty());
  p.window->mnuExit2_Click();
}

}  // namespace
}  // namespace trinkora
