// The document's own settings in the real window offscreen: the check marks of "Pure Green is
// Transparent", "Show Advanced Controls" and the cut-line colours always show the open
// document's settings, whether a load, a new ornament or the user set them, and only the
// changes the save keeps mark the ornament changed.

#include "document/document_files.h"
#include "document/ornament_settings.h"
#include "test_home.h"
#include "window_program.h"

#include <QAction>
#include <QFile>
#include <QImage>

namespace trinkora {
namespace {

using testing::Program;
using testing::TestPath;

struct Marks {
  bool transparent = false, advanced = false;
  int cutLine = 0;  // the one checked cut-line colour; -1 for none or several
  bool operator==(const Marks&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Marks& m) {
  return out << "{transparent " << m.transparent << ", advanced " << m.advanced << ", cut line "
             << m.cutLine << "}";
}

QAction* Item(const Program& p, const QString& name) {
  QAction* item = p.window->findChild<QAction*>(name);
  EXPECT_NE(item, nullptr) << name.toStdString();
  return item;
}

// What the menus show.
Marks Shown(const Program& p) {
  Marks m{Item(p, "mnuTransparent")->isChecked(), Item(p, "mnuFancyModel")->isChecked(), -1};
  int checked = 0;
  for (int i = 0; i < 6; ++i)
    if (Item(p, QString("mnuCutLineColor_%1").arg(i))->isChecked()) {
      ++checked;
      m.cutLine = i;
    }
  if (checked != 1) m.cutLine = -1;
  return m;
}

// What the document holds.
Marks Held(Program& p) {
  const OrnamentSettings& s = Inside(p.window).Document()->Settings();
  return {s.Transparent(), s.ShowAdvancedControls(), s.CutLineColorIndex()};
}

QString Fixture(const char* name) {
  const QString path = TestPath(QString("%1.orn").arg(name));
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(testing::FixturePath(QString("document/%1.orn").arg(name)), path));
  return path;
}

TEST(DocumentSettingsWindow, EachLoadShowsTheFilesSettingsOnTheMenusAndMarksNothing) {
  Program p;
  p.Start();
  EXPECT_EQ(Shown(p), (Marks{false, false, 0}));  // a fresh start
  EXPECT_EQ(Held(p), Shown(p));
  const struct Case {
    const char* fixture;
    Marks marks;
  } cases[] = {
      {"v11_basic", {false, true, 2}},
      {"v10_pairs", {true, false, 2}},  // "*Old Tree"; no cut-line colour of its own
      {"old_12", {false, false, 4}},    // the old layout's switches are off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    p.prompts.Text(Fixture(c.fixture));
    Item(p, "mnuLoadOrnament")->trigger();
    EXPECT_EQ(Inside(p.window).Document()->OrnamentName(), c.fixture);
    EXPECT_EQ(Held(p), c.marks);
    EXPECT_EQ(Shown(p), c.marks);
    EXPECT_EQ(p.c().OButRaft->isVisible(), c.marks.advanced);
    EXPECT_FALSE(Inside(p.window).Document()->OrnamentChanged());
  }
  EXPECT_TRUE(p.prompts.MessageTexts().isEmpty()) << p.prompts.MessageTexts().join('|').toStdString();
  p.window->mnuExit2_Click();
}

TEST(DocumentSettingsWindow, TheMenuItemsChangeTheSettingsAndOnlyThoseTheSaveKeepsMarkIt) {
  Program p;
  p.Start();
  const QString path = Inside(p.window).Folders().OrnamentsFolder + "/Plain.orn";
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(path));
  ASSERT_FALSE(Inside(p.window).Document()->OrnamentChanged());
  const struct Step {
    const char* item;
    Marks marks;
    bool changed;
  } steps[] = {
      {"mnuFancyModel", {false, true, 0}, false},
      // The colour it has: its item stays checked and nothing changed.
      {"mnuCutLineColor_0", {false, true, 0}, false},
      {"mnuCutLineColor_5", {false, true, 5}, true},
      {"mnuTransparent", {true, true, 5}, true},
      {"mnuFancyModel", {true, false, 5}, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.item);
    Item(p, s.item)->trigger();
    EXPECT_EQ(Held(p), s.marks);
    EXPECT_EQ(Shown(p), s.marks);
    EXPECT_EQ(Inside(p.window).Document()->OrnamentChanged(), s.changed);
  }
  p.window->mnuExit2_Click();
}

// A picture made into a new ornament keeps the settings the window had.
TEST(DocumentSettingsWindow, APictureAsANewOrnamentKeepsTheSettingsAndTheirMarks) {
  Program p;
  p.Start();
  p.prompts.Text(Fixture("v11_basic"));
  Item(p, "mnuLoadOrnament")->trigger();
  Item(p, "mnuTransparent")->trigger();
  const Marks before{true, true, 2};
  ASSERT_EQ(Held(p), before);
  QImage picture(120, 80, QImage::Format_RGB32);
  picture.fill(Qt::magenta);
  const QString source = TestPath("new.png");
  ASSERT_TRUE(picture.save(source));
  p.prompts.Text(source).Answer(desktop::Answer::Discard);
  Item(p, "mnuLoadPic")->trigger();
  ASSERT_EQ(Inside(p.window).Document()->OrnamentName(), "");
  EXPECT_EQ(Held(p), before);
  EXPECT_EQ(Shown(p), before);
  EXPECT_FALSE(Inside(p.window).Document()->OrnamentChanged());
  p.window->mnuExit2_Click();
}

}  // namespace
}  // namespace trinkora
