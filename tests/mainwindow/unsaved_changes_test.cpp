// Changes are never lost without a question, in the real window offscreen: the three ways of
// replacing the open ornament ask Save / Discard / Cancel when it has changes; every change the
// save keeps marks it changed; the Model commands leave deleted slices alone; and a picture
// that cannot be decoded completely never replaces the open ornament.

#include "document/ornament_file.h"
#include "document/slice_table.h"
#include "editing/picture_animation.h"
#include "dialogs/author_dialog.h"
#include "document/document_files.h"
#include "mainwindow/layout/icon_pair.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/archive/zip_archive.h"
#include "preview/face_map.h"
#include "preview/face_map_widget.h"
#include "preview/ornament_preview.h"
#include "preview/preview_widget.h"
#include "test_home.h"
#include "window_mouse.h"
#include "window_program.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>
#include <optional>

namespace trinkora {
namespace {

using desktop::Answer;
using testing::DoubleClick;
using testing::Mouse;
using testing::Program;
using testing::PromptRecord;
using testing::TestPath;

void Click(QWidget* widget) {
  Mouse(widget, QEvent::MouseButtonPress, {5, 5});
  Mouse(widget, QEvent::MouseButtonRelease, {5, 5});
}


void Key(QWidget* window, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(window, &release);
}

void Trigger(Program& p, const char* name) {
  QAction* item = p.window->findChild<QAction*>(QLatin1String(name));
  ASSERT_NE(item, nullptr) << name;
  item->trigger();
}

QString WritePicture(const QString& name, QSize size, QColor colour, const char* format) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  const QString path = TestPath(name);
  EXPECT_TRUE(picture.save(path, format));
  return path;
}

// A second slice through the command bar's "Add Pic File".
void AddSlice(Program& p) {
  p.prompts.Text(WritePicture(QStringLiteral("added.jpg"), {160, 120}, Qt::red, "JPG"));
  QLabel* add = p.window->findChild<QLabel*>("PicButB0");
  ASSERT_NE(add, nullptr);
  Click(add);
}

// The questions asked so far about unsaved changes.
std::vector<PromptRecord> Questions(const Program& p) {
  std::vector<PromptRecord> asked;
  for (const PromptRecord& r : p.prompts.shown)
    if (r.kind == PromptRecord::Kind::Message && r.buttons == desktop::Buttons::SaveDiscardCancel)
      asked.push_back(r);
  return asked;
}

// The running window with a saved, named ornament "Mine" of two slices, and another ornament
// (three slices) in the recent list and a picture to open instead.
struct OpenOrnament {
  Program p;
  QString mine, other, picture;

  OpenOrnament() {
    p.Start();
    // The save's title dialog is confirmed as it stands.
    Inside(p.window).AuthorDialog().RunDialog = [](AuthorDialog& dialog) {
      dialog.But(0)->click();
    };
    AddSlice(p);
    mine = Inside(p.window).Folders().OrnamentsFolder + "/Mine.orn";
    EXPECT_TRUE(Inside(p.window).Document()->SaveOrnament(mine));
    other = TestPath("Three.orn");
    QFile::remove(other);
    EXPECT_TRUE(QFile::copy(testing::FixturePath("document/three_slices.orn"), other));
    Inside(p.window).Document()->Recent().Add(other);
    picture = WritePicture(QStringLiteral("photo.png"), {300, 200}, Qt::blue, "PNG");
  }
  // Each case starts afresh: no LastOrnament.orn is left for the next start.
  ~OpenOrnament() { p.window->mnuExit2_Click(); }
  int Thumbs() { return Inside(p.window).Strip().ThumbCount(); }
  bool Changed() { return Inside(p.window).Document()->OrnamentChanged(); }
};

struct Opener {
  const char* what;
  std::function<void(OpenOrnament&)> script;  // the opener's own dialog, before the question
  const char* item;
  int thumbsAfter;  // once it has replaced "Mine"
};

const Opener kOpeners[] = {
    {"Load Ornament", [](OpenOrnament& o) { o.p.prompts.Text(o.other); }, "mnuLoadOrnament", 3},
    {"recent item", [](OpenOrnament&) {}, "mnuRec0", 3},
    {"Load Picture as New Ornament", [](OpenOrnament& o) { o.p.prompts.Text(o.picture); },
     "mnuLoadPic", 1},
    {"Paste Picture as New Ornament",
     [](OpenOrnament& o) {
       o.p.clipboard.image = QImage(240, 160, QImage::Format_RGB32);
       o.p.clipboard.image.fill(Qt::cyan);
     },
     "mnuPaste", 1},
};

// The names packed in the document at path.
QStringList Members(const QString& path) {
  archive::ZipReader reader;
  EXPECT_TRUE(reader.OpenArchive(path)) << path.toStdString();
  return reader.MemberNames();
}

// An ornament with changes: each opener asks first. Cancel, and a Save that is cancelled or
// fails, leave everything as it was, and only the cancelled save dialog beeps; Discard
// replaces it; Save saves it first (what was saved loads back and holds the document's own
// members only, nothing of the new ornament on its way in) and then replaces it.
TEST(UnsavedChanges, EveryOpenerAsksBeforeChangesAreLost) {
  enum class Reply { Cancel, Discard, Save, SaveCancelled, SaveFails };
  for (const Opener& opener : kOpeners) {
    for (Reply reply :
         {Reply::Cancel, Reply::Discard, Reply::Save, Reply::SaveCancelled, Reply::SaveFails}) {
      SCOPED_TRACE(::testing::Message() << opener.what << ", reply " << static_cast<int>(reply));
      OpenOrnament o;
      Program& p = o.p;
      Inside(p.window).Document()->MarkChanged();
      ASSERT_EQ(p.window->windowTitle(), "Mine Ornament - Changed");
      const QString saved = TestPath("Saved.orn");
      QFile::remove(saved);
      opener.script(o);
      switch (reply) {
        case Reply::Cancel: p.prompts.Answer(Answer::Cancel); break;
        case Reply::Discard: p.prompts.Answer(Answer::Discard); break;
        case Reply::Save: p.prompts.Answer(Answer::Save).Text(saved); break;
        case Reply::SaveCancelled:
          p.prompts.Answer(Answer::Save).Text(std::nullopt).Text(std::nullopt);
          break;
        case Reply::SaveFails: p.prompts.Answer(Answer::Save).Text(TestPath("no/such/folder/x.orn")); break;
      }
      Trigger(p, opener.item);
      EXPECT_TRUE(p.prompts.ScriptUsedUp());
      const auto asked = Questions(p);
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_TRUE(asked[0].text.contains("Mine ornament")) << asked[0].text.toStdString();

      const bool replaced = reply == Reply::Discard || reply == Reply::Save;
      if (replaced) {
        EXPECT_EQ(o.Thumbs(), opener.thumbsAfter);
        EXPECT_FALSE(o.Changed());
      } else {
        EXPECT_EQ(o.Thumbs(), 2);
        EXPECT_TRUE(o.Changed());
        EXPECT_EQ(p.window->windowTitle(), "Mine Ornament - Changed");
        EXPECT_EQ(Inside(p.window).Document()->OrnamentName(), "Mine");
      }
      EXPECT_EQ(QFileInfo::exists(saved), reply == Reply::Save);
      EXPECT_EQ(p.prompts.beeps, reply == Reply::SaveCancelled ? 1 : 0);
      EXPECT_FALSE(QFileInfo::exists(Inside(p.window).Slices().InstanceFolder() + "/Temp.png"));
      if (reply == Reply::Save) {
        // What the question saved is the ornament that was open, and only it.
        for (const QString& member : Members(saved))
          EXPECT_TRUE(IsOrnamentMember(member)) << member.toStdString();
        ASSERT_TRUE(Inside(p.window).Document()->LoadOrnament(saved));
        EXPECT_EQ(o.Thumbs(), 2);
      }
    }
  }
}

// Without changes no opener asks, and the question's Cancel in the real message box is the
// safe answer of the three.
TEST(UnsavedChanges, AnOrnamentWithoutChangesIsReplacedWithoutAQuestion) {
  for (const Opener& opener : kOpeners) {
    SCOPED_TRACE(opener.what);
    OpenOrnament o;
    ASSERT_FALSE(o.Changed());
    opener.script(o);
    Trigger(o.p, opener.item);
    EXPECT_TRUE(Questions(o.p).empty());
    EXPECT_EQ(o.Thumbs(), opener.thumbsAfter);
  }
}

// A new ornament made from a picture starts without changes; a change to it is asked about.
TEST(UnsavedChanges, APictureOrnamentIsAskedAboutOnceChanged) {
  OpenOrnament o;
  Program& p = o.p;
  Inside(p.window).Document()->MarkChanged();
  p.prompts.Text(o.picture).Answer(Answer::Discard);
  Trigger(p, "mnuLoadPic");
  ASSERT_EQ(o.Thumbs(), 1);
  EXPECT_FALSE(o.Changed());
  Trigger(p, "mnuModelReset");
  ASSERT_TRUE(o.Changed());
  p.prompts.Text(o.other).Answer(Answer::Cancel);
  Trigger(p, "mnuLoadOrnament");
  ASSERT_EQ(Questions(p).size(), 2u);
  EXPECT_TRUE(Questions(p)[1].text.contains("the open ornament"));
  EXPECT_EQ(o.Thumbs(), 1);
}

// "Reset Program to Just Installed State" ends the program without the exit's save, so an
// ornament with changes (here a slice added since its save) is asked about first, as before a
// load. Cancel there leaves everything and asks nothing more; Discard and Save go on to the
// reset's own question, whose Cancel keeps the program running; what was saved outlives the
// reset. An unchanged ornament is not asked about.
TEST(UnsavedChanges, TheResetAsksAboutChangesBeforeItsOwnQuestion) {
  const struct Case {
    const char* what;
    bool changed;
    std::optional<Answer> changes;  // the answer to the question about the changes
    std::optional<Answer> reset;    // the answer to the reset's own question, when it is asked
  } cases[] = {
      {"unchanged", false, std::nullopt, Answer::OK},
      {"Cancel", true, Answer::Cancel, std::nullopt},
      {"Discard, then Cancel the reset", true, Answer::Discard, Answer::Cancel},
      {"Discard", true, Answer::Discard, Answer::OK},
      {"Save", true, Answer::Save, Answer::OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenOrnament o;
    Program& p = o.p;
    const QString data = Inside(p.window).Folders().DataFolder;
    if (c.changed) AddSlice(p);
    ASSERT_EQ(o.Changed(), c.changed);
    const int thumbs = o.Thumbs();
    const QString kept = Inside(p.window).Folders().OrnamentsFolder + "/Kept.orn";
    if (c.changes) p.prompts.Answer(*c.changes);
    if (c.changes == Answer::Save) p.prompts.Text(kept);
    if (c.reset) p.prompts.Answer(*c.reset);
    Trigger(p, "mnuResetProg");
    EXPECT_TRUE(p.prompts.ScriptUsedUp());
    EXPECT_EQ(Questions(p).size(), c.changed ? 1u : 0u);
    int resetAsked = 0;
    for (const PromptRecord& r : p.prompts.shown) resetAsked += r.title == "Reset the Program?";
    EXPECT_EQ(resetAsked, c.reset ? 1 : 0);
    if (c.changed && c.reset) {
      EXPECT_EQ(p.prompts.shown.back().title, "Reset the Program?") << "asked after the changes";
    }
    EXPECT_EQ(p.prompts.beeps, 0);

    const bool ends = c.reset == Answer::OK;
    EXPECT_EQ(p.window->isVisible(), !ends);
    if (ends) {
      // Beside the running copy's lock, which goes with the program.
      EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                (QStringList{"Instance1.lock", "WindowData.txt"}));
    } else {
      EXPECT_TRUE(QFileInfo::exists(Inside(p.window).Slices().CurrentPictureFile));
      EXPECT_EQ(o.Thumbs(), thumbs);
      EXPECT_EQ(o.Changed(), c.changed);
      EXPECT_EQ(p.window->windowTitle(), c.changed ? "Mine Ornament - Changed" : "Mine Ornament");
    }
    EXPECT_EQ(QFileInfo::exists(kept), c.changes == Answer::Save);
    if (c.changes == Answer::Save) {
      ReadError error;
      const auto saved = StageOrnamentFile(kept, TestPath("staged"), &error);
      ASSERT_TRUE(saved && saved->document) << error.message.toStdString();
      EXPECT_EQ(saved->document->Thumb2Slice.size(), 3u);  // with the added slice
    }
  }
}

// A pixel of the 3D view over a face, a little above the middle.
QPointF OverAFace(const Program& p) {
  const PreviewWidget* pic = p.c().Pic;
  return {pic->width() / 2.0 + 1, pic->height() / 2.0 - pic->height() / 8.0};
}

// Every change the save keeps marks the ornament changed: the caption says so and a load asks.
TEST(UnsavedChanges, EveryChangeTheSaveKeepsMarksTheOrnamentChanged) {
  const struct Gesture {
    const char* what;
    std::function<void(Program&)> run;
  } gestures[] = {
      {"double click on the model", [](Program& p) { DoubleClick(p.c().Pic, OverAFace(p)); }},
      {"Ctrl+double click on the model",
       [](Program& p) { DoubleClick(p.c().Pic, OverAFace(p), Qt::ControlModifier); }},
      {"double click on the face map",
       [](Program& p) {
         DoubleClick(p.window->findChild<FaceMapWidget*>("Button_Pic"), FaceMapEntryOfCode(1)->mark);
       }},
      {"Set All Faces", [](Program& p) { Trigger(p, "mnuModelSetAll"); }},
      {"Clear Model", [](Program& p) { Trigger(p, "mnuModelReset"); }},
      {"Set Model Background", [](Program& p) { Trigger(p, "mnuColor1"); }},
      {"a cut-line colour", [](Program& p) { Trigger(p, "mnuCutLineColor_3"); }},
      {"Pure Green is Transparent", [](Program& p) { Trigger(p, "mnuTransparent"); }},
      {"Add Pic File", [](Program& p) { AddSlice(p); }},
      {"Delete", [](Program& p) {
         p.prompts.Answer(Answer::Yes);
         Key(p.window.get(), Qt::Key_Delete);
       }},
      {"moving the slice in the strip", [](Program& p) { Key(p.window.get(), Qt::Key_Comma); }},
      {"nudging the placement", [](Program& p) { Key(p.window.get(), Qt::Key_Up); }},
      {"pasting over the slice", [](Program& p) {
         p.clipboard.image = QImage(50, 40, QImage::Format_RGB32);
         p.clipboard.image.fill(Qt::yellow);
         Trigger(p, "mnuPaste2");
       }},
      {"picture animation",
       [](Program& p) {
         IconPair* animate = p.c().AnimateIcon;
         Click(animate);
         Inside(p.window).Animation().DimpAnimation_Timer();  // the animation's first step
         Click(animate);
       }},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.what);
    OpenOrnament o;
    Program& p = o.p;
    p.window->findChild<QAction*>("mnuFancyModel")->trigger();
    ASSERT_TRUE(Inside(p.window).Document()->Settings().FaceAssignMode());
    ASSERT_EQ(p.window->windowTitle(), "Mine Ornament");
    g.run(p);
    EXPECT_TRUE(o.Changed());
    EXPECT_EQ(p.window->windowTitle(), "Mine Ornament - Changed");
    p.prompts.Text(o.other).Answer(Answer::Cancel);
    Trigger(p, "mnuLoadOrnament");
    EXPECT_EQ(Questions(p).size(), 1u);
  }
}

// Copying the model's picture changes nothing the save keeps.
TEST(UnsavedChanges, CopyingTheModelPictureLeavesTheOrnamentUnchanged) {
  OpenOrnament o;
  Trigger(o.p, "mnuModel2Clip");
  EXPECT_FALSE(o.p.clipboard.image.isNull());
  EXPECT_FALSE(o.Changed());
}

// With the only slice deleted, the transparency switch writes no picture of it and no face
// shows it; Set All Faces and a double click refuse; the saved ornament holds no deleted slice
// on any face. A picture opened as a new ornament then makes a live slice again.
TEST(UnsavedChanges, ModelCommandsLeaveADeletedSliceOffTheFaces) {
  Program p;
  p.Start();
  p.window->findChild<QAction*>("mnuFancyModel")->trigger();
  SliceTable& table = Inside(p.window).Slices();
  OrnamentPreview& preview = Inside(p.window).Preview();
  const QString png = table.CurrentTexturePNG;
  p.prompts.Answer(Answer::Yes);
  Key(p.window.get(), Qt::Key_Delete);
  ASSERT_EQ(Inside(p.window).Strip().ThumbCount(), 0);
  ASSERT_NE(table.Slices[1].Deleted, 0);
  auto noFaceShowsASlice = [&preview](const char* after) {
    for (std::size_t k = 0; k < 24; ++k) {
      EXPECT_EQ(preview.Model().TextureInfo[k], 0) << after << " face " << k;
      EXPECT_FALSE(preview.Model().FaceTexture[k]) << after << " face " << k;
    }
  };
  noFaceShowsASlice("the delete");

  Trigger(p, "mnuTransparent");
  EXPECT_TRUE(p.window->findChild<QAction*>("mnuTransparent")->isChecked());
  EXPECT_FALSE(QFileInfo::exists(png));
  noFaceShowsASlice("the transparency switch");
  const int beeps = p.prompts.beeps;
  Trigger(p, "mnuModelSetAll");
  EXPECT_EQ(p.prompts.beeps, beeps + 1);
  noFaceShowsASlice("Set All Faces");
  DoubleClick(p.c().Pic, OverAFace(p));
  noFaceShowsASlice("a double click");

  const QString saved = Inside(p.window).Folders().OrnamentsFolder + "/Empty.orn";
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(saved));
  ASSERT_TRUE(Inside(p.window).Document()->LoadOrnament(saved));
  noFaceShowsASlice("the load");

  // The new ornament's slice takes record 1, once the deleted one's: it is a live slice.
  p.prompts.Text(WritePicture(QStringLiteral("new.png"), {200, 100}, Qt::green, "PNG"));
  Trigger(p, "mnuLoadPic");
  ASSERT_EQ(Inside(p.window).Strip().ThumbCount(), 1);
  EXPECT_EQ(table.Slices[1].Deleted, 0);
  Trigger(p, "mnuModelReset");
  Trigger(p, "mnuModelSetAll");
  EXPECT_EQ(preview.Model().TextureInfo[5], 1);
  EXPECT_TRUE(preview.Model().FaceTexture[5]);
}

// A picture with a good header and a body cut short is refused before anything is asked or
// changed: the open ornament keeps its slices, files and changes, and the exit saves it.
TEST(UnsavedChanges, ATruncatedPictureNeverReplacesTheOpenOrnament) {
  QString data;
  {
    OpenOrnament o;
    Program& p = o.p;
    data = Inside(p.window).Folders().DataFolder;
    Inside(p.window).Document()->MarkChanged();
    QImage noise(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
      for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x * 7, y * 13, x ^ y));
    const QString whole = TestPath("whole.jpg");
    ASSERT_TRUE(noise.save(whole, "JPG"));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString cut = TestPath("cut.jpg");
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(bytes.size() / 3));
    out.close();

    p.prompts.Text(cut);
    Trigger(p, "mnuLoadPic");
    EXPECT_TRUE(Questions(p).empty());
    ASSERT_FALSE(p.prompts.MessageTexts().isEmpty());
    EXPECT_EQ(o.Thumbs(), 2);
    EXPECT_EQ(Inside(p.window).Slices().SliceCount, 2);
    const QString instance = Inside(p.window).Slices().InstanceFolder();
    for (const char* name : {"Picture1.png", "Picture2.png", "Texture2.jpg", "ThumbPic2.jpg"})
      EXPECT_TRUE(QFileInfo::exists(instance + "/" + name)) << name;
    EXPECT_TRUE(o.Changed());
    EXPECT_EQ(p.window->windowTitle(), "Mine Ornament - Changed");
    p.window->close();
  }
  Program next;
  next.Start();
  EXPECT_EQ(Inside(next.window).Strip().ThumbCount(), 2);
  EXPECT_TRUE(QFileInfo::exists(data + "/LastOrnament.orn"));
}

// A new ornament whose slice cannot be made beside the open one (here a file stands where its
// folder would be) says so, and the open ornament stays with its slices and changes.
TEST(UnsavedChanges, ANewOrnamentThatCannotBeMadeLeavesTheOpenOneAsItWas) {
  OpenOrnament o;
  Program& p = o.p;
  Inside(p.window).Document()->MarkChanged();
  ASSERT_TRUE(QDir().mkpath(Inside(p.window).Folders().WorkFolder));
  QFile blocker(Inside(p.window).Folders().WorkFolder + "/Staging");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  p.prompts.Text(o.picture).Answer(Answer::Discard);
  Trigger(p, "mnuLoadPic");
  ASSERT_FALSE(p.prompts.MessageTexts().isEmpty());
  const QString said = p.prompts.MessageTexts().last();
  EXPECT_TRUE(said.startsWith("The picture could not be made into a new ornament:")) << said.toStdString();
  EXPECT_TRUE(said.endsWith("The open ornament is unchanged."));
  EXPECT_EQ(o.Thumbs(), 2);
  EXPECT_EQ(Inside(p.window).Slices().SliceCount, 2);
  EXPECT_TRUE(QFileInfo::exists(Inside(p.window).Slices().CurrentPictureFile));
  EXPECT_TRUE(o.Changed());
  EXPECT_EQ(p.window->windowTitle(), "Mine Ornament - Changed");
}

}  // namespace
}  // namespace trinkora
