// The real main window's pictures on the model: start-up and a picture as a new ornament turn
// the picture onto every face, the first frame is drawn once, the command bar's slices survive
// a save and a load, and the model's double-click and menu assign the faces.

#include "disk_full.h"
#include "fake_desktop.h"
#include "fake_services.h"
#include "layout/fake_timer.h"
#include "dialogs/author_dialog.h"
#include "document/document_files.h"
#include "mainwindow/layout/screen_layout.h"
#include "mainwindow/layout/window_resizer.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/main_window.h"
#include "mainwindow/menu_commands.h"
#include "mainwindow/queued_input_filter.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "editing/slice_editor.h"
#include "platform/imaging/kit_image.h"
#include "mainwindow/window_controls.h"
#include "preview/ornament_preview.h"
#include "preview/texture_files.h"
#include "preview/preview_widget.h"
#include "scripted_prompts.h"
#include "test_home.h"
#include "window_mouse.h"
#include "window_program.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QMenu>
#include <QAction>
#include <QUrl>
#include <QListWidget>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollBar>

namespace trinkora {
namespace {

using testing::kRelease;
using testing::Program;
using testing::TestPath;

// Start-up turns the new ornament's picture onto every face once: one turn, and no texture
// file decoded or written besides; the texture file copied with the stock slice holds the
// very bytes a write of the unturned picture would give.
TEST(MainWindow, StartUpTurnsTheNewOrnamentsPictureOnceOntoEveryFace) {
  Program p;
  p.Start();
  SliceEditor* editor = Inside(p.window).Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->TurnCount, 1);
  EXPECT_EQ(editor->TextureWriteCount, 0);
  EXPECT_FALSE(editor->TextureFilesPending());
  const QString written = TestPath(QStringLiteral("Written.jpg"));
  imaging::KitImage turned;
  turned.LoadPicture(editor->ImgX_Rotate);
  turned.SaveFile(written, imaging::SaveFormat::Jpeg);
  QFile onDisk(Inside(p.window).Slices().CurrentTextureFile), fresh(written);
  ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly) && fresh.open(QIODevice::ReadOnly));
  EXPECT_EQ(onDisk.readAll(), fresh.readAll());
  EXPECT_FALSE(editor->PictureLoading);
  EXPECT_TRUE(p.c().rotPic->Outline().has_value());
  const OrnamentPreview& preview = Inside(p.window).Preview();
  for (int k = 0; k < 24; ++k) {
    EXPECT_EQ(preview.Model().TextureInfo[static_cast<std::size_t>(k)], 1) << k;
    ASSERT_TRUE(preview.Model().FaceTexture[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(preview.Model().FaceTexture[static_cast<std::size_t>(k)], preview.Model().FaceTexture[0]);
  }
  EXPECT_EQ(preview.Model().FaceTexture[0]->Width(), editor->ImgX_Rotate.width());
  // The texture made ahead, while the window was built, is the one the turned picture gives.
  const auto made = OpaqueFaceTexture(editor->ImgX_Rotate);
  ASSERT_TRUE(made);
  EXPECT_EQ(preview.Model().FaceTexture[0]->Pixels(), made->Pixels());
  EXPECT_EQ(preview.Model().FaceTexture[0]->LevelCount(), made->LevelCount());
}

// A picture loaded as a new ornament and an old single-picture document each end with one
// slice whose picture the editor holds and every face shows, made from one decode: the
// editor's picture is the very one the slice's files were written from.
TEST(MainWindow, APictureAsANewOrnamentAndAnOldDocumentShowOnEveryFace) {
  Program p;
  p.Start();
  DocumentFiles* document = Inside(p.window).Document();
  ASSERT_NE(document, nullptr);
  QImage photo(1600, 800, QImage::Format_RGB32);
  photo.fill(qRgb(40, 90, 200));
  const QString source = TestPath(QStringLiteral("photo.png"));
  ASSERT_TRUE(photo.save(source));
  const QString old = TestPath(QStringLiteral("Ancient.orn"));
  ASSERT_TRUE(QFile::copy(testing::FixturePath(QStringLiteral("document/old_12.orn")), old));
  struct Case {
    const char* what;
    std::function<bool()> load;
    QSize size;
  } cases[] = {{"picture", [&] { return document->LoadPictureAsNewOrnament(source); }, {1000, 500}},
               {"old document", [&] { return document->LoadOrnament(old); }, {2, 2}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.load()) << c.what;
    SliceEditor* editor = Inside(p.window).Editor();
    EXPECT_EQ(Inside(p.window).Slices().SliceCount, 1) << c.what;
    EXPECT_EQ(editor->ImgX_Base.size(), c.size) << c.what;
    EXPECT_EQ(
        editor->ImgX_Base.convertToFormat(QImage::Format_RGB32),
        QImage(Inside(p.window).Slices().CurrentPictureFile).convertToFormat(QImage::Format_RGB32))
        << c.what;
    const OrnamentPreview& preview = Inside(p.window).Preview();
    for (int k = 0; k < 24; ++k) {
      ASSERT_TRUE(preview.Model().FaceTexture[static_cast<std::size_t>(k)]) << c.what << k;
      EXPECT_EQ(preview.Model().FaceTexture[static_cast<std::size_t>(k)],
                preview.Model().FaceTexture[0])
          << c.what;
      EXPECT_EQ(preview.Model().TextureInfo[static_cast<std::size_t>(k)], 1) << c.what;
    }
  }
}

// Start-up draws the ornament once, at its end when the window is laid out: the slice's
// placement during start-up draws no frame of its own. (The model's build draws one first
// frame of the bare model besides.)
TEST(MainWindow, StartUpDrawsItsFirstFrameOnce) {
  Program p;
  ASSERT_TRUE(p.window->Form_Load({kRelease}));
  p.window->show();
  p.window->StartStuff_Timer();
  const render3d::Device* device = Inside(p.window).Preview().Scene().d3d.D3DDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->PresentCount(), 2u);
  EXPECT_FALSE(p.c().Pic->Frame().isNull());
}


void SendKey(QWidget* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent event(type, key, modifiers);
  QApplication::sendEvent(window, &event);
}

// The command bar, the keys and a save: three pictures added by the command, one deleted by
// its key, and the document loaded back as it was saved.
TEST(MainWindow, SlicesAddedAndDeletedByTheCommandsSurviveASaveAndLoad) {
  Program p;
  p.Start();
  SendKey(p.window.get(), QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  SendKey(p.window.get(), QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  ASSERT_TRUE(Inside(p.window).Document()->Settings().ShowAdvancedControls());
  EXPECT_TRUE(p.c().PicRaft2->isVisible());
  const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
  QLabel* add = p.window->findChild<QLabel*>("PicButB0");
  ASSERT_NE(add, nullptr);
  for (int i = 0; i < 3; ++i) {
    QImage picture(120 + 10 * i, 90, QImage::Format_RGB32);
    picture.fill(colors[i]);
    const QString path = TestPath(QStringLiteral("pic%1.JPG").arg(i));
    ASSERT_TRUE(picture.save(path, "JPG"));
    p.prompts.Text(path);
    testing::Mouse(add, QEvent::MouseButtonPress, {5, 5});
    testing::Mouse(add, QEvent::MouseButtonRelease, {5, 5});
  }
  SliceTable& table = Inside(p.window).Slices();
  ThumbnailStrip& strip = Inside(p.window).Strip();
  ASSERT_EQ(strip.ThumbCount(), 4);
  EXPECT_EQ(table.CurrentSlice, 4);
  // Step back to the red one and delete it with its key.
  SendKey(p.window.get(), QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  SendKey(p.window.get(), QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  ASSERT_EQ(table.CurrentSlice, 2);
  p.prompts.Answer(desktop::Answer::Yes);
  SendKey(p.window.get(), QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  ASSERT_EQ(strip.ThumbCount(), 3);
  EXPECT_EQ(table.CurrentSlice, 3);
  EXPECT_TRUE(p.prompts.ScriptUsedUp());

  const QString saved = Inside(p.window).Folders().OrnamentsFolder + "/Three.orn";
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(saved));
  ASSERT_TRUE(Inside(p.window).Document()->LoadOrnament(saved));
  ASSERT_EQ(strip.ThumbCount(), 3);
  EXPECT_EQ(strip.Thumb2Slice(1), 1);
  EXPECT_EQ(strip.Thumb2Slice(2), 3);
  EXPECT_EQ(strip.Thumb2Slice(3), 4);
  EXPECT_EQ(table.SliceCount, 4);
  EXPECT_NE(table.Slices[2].Deleted, 0);
  EXPECT_EQ(table.Slices[3].Width, 130);
  EXPECT_EQ(table.Slices[4].Width, 140);
  EXPECT_FALSE(QFileInfo::exists(table.InstanceFolder() + "/Picture2.png"));
}

// A double click on the 3D view with face assignment on takes the face under the pointer's
// picture away (Ctrl) and the saved document keeps that for the next start.
TEST(MainWindow, ADoubleClickOnTheModelAssignsTheFaceAndTheDocumentKeepsIt) {
  QString data;
  int face = -1;
  {
    Program p;
    p.Start();
    data = Inside(p.window).Folders().DataFolder;
    p.window->findChild<QAction*>("mnuFancyModel")->trigger();
    ASSERT_TRUE(Inside(p.window).Document()->Settings().FaceAssignMode());
    OrnamentPreview& preview = Inside(p.window).Preview();
    ASSERT_EQ(preview.Model().TextureInfo[0], 1);
    PreviewWidget* pic = p.c().Pic;
    const QPointF at(pic->width() / 2.0 + 1, pic->height() / 2.0 - pic->height() / 8.0);
    const PickResult pick = preview.MousePick(float(at.x()), float(at.y()));
    ASSERT_TRUE(pick.position);
    face = FaceMapEntryOfCode(FaceMapCode(*pick.position))->face;
    testing::DoubleClick(pic, at, Qt::ControlModifier);
    EXPECT_EQ(preview.Model().TextureInfo[static_cast<std::size_t>(face)], 0);
    EXPECT_FALSE(preview.Model().FaceTexture[static_cast<std::size_t>(face)]);
    p.window->close();
  }
  Program second;
  second.Start();
  const OrnamentPreview& preview = Inside(second.window).Preview();
  for (int f = 0; f < 24; ++f)
    EXPECT_EQ(preview.Model().TextureInfo[static_cast<std::size_t>(f)], f == face ? 0 : 1) << f;
  second.window->close();
}

// Clear Model empties every face; Set All Faces gives them all the current slice again.
TEST(MainWindow, TheModelMenuClearsAndSetsAllFaces) {
  Program p;
  p.Start();
  OrnamentPreview& preview = Inside(p.window).Preview();
  p.window->findChild<QAction*>("mnuModelReset")->trigger();
  for (int f = 0; f < 24; ++f) {
    EXPECT_EQ(preview.Model().TextureInfo[static_cast<std::size_t>(f)], 0) << f;
    EXPECT_FALSE(preview.Model().FaceTexture[static_cast<std::size_t>(f)]) << f;
  }
  p.window->findChild<QAction*>("mnuModelSetAll")->trigger();
  for (int f = 0; f < 24; ++f) {
    EXPECT_EQ(preview.Model().TextureInfo[static_cast<std::size_t>(f)], 1) << f;
    EXPECT_EQ(preview.Model().FaceTexture[static_cast<std::size_t>(f)],
              preview.Model().FaceTexture[0])
        << f;
  }
  EXPECT_TRUE(preview.Model().FaceTexture[0]);
  EXPECT_TRUE(p.prompts.shown.empty());
  p.window->close();
}

}  // namespace
}  // namespace trinkora
