// An ornament whose only slice was deleted, saved and opened again after another ornament, in
// the real window offscreen: the editor shows no picture and no tool icons, and a drag on its
// view or the icons change nothing, the ornament's changed mark included.

#include "editing/slice_editor.h"
#include "mainwindow/command_table.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "test_home.h"
#include "window_mouse.h"
#include "window_program.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace trinkora {
namespace {

using testing::Program;
using testing::TestPath;

void PressKey(QWidget* window, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(window, &release);
}

void Open(Program& p, const QString& path) {
  p.prompts.Text(path);
  p.window->findChild<QAction*>("mnuLoadOrnament")->trigger();
  QApplication::processEvents();
}

void ExpectNoEditorShown(const Program& p) {
  EXPECT_FALSE(p.c().rotPic->isVisible());
  EXPECT_FALSE(p.c().DisplayPic->isVisible());
  EXPECT_FALSE(p.c().SelectionShapeRaft->isVisible());
  EXPECT_FALSE(p.c().SelectionControlRaft->isVisible());
}

TEST(EmptyOrnament, ReopenedWithItsOnlySliceDeletedTheEditorShowsAndChangesNothing) {
  Program p;
  p.Start();
  p.prompts.Answer(desktop::Answer::Yes);
  PressKey(p.window.get(), Qt::Key_Delete);
  ASSERT_EQ(Inside(p.window).Strip().ThumbCount(), 0);
  ExpectNoEditorShown(p);
  const QString empty = Inside(p.window).Folders().OrnamentsFolder + "/Empty.orn";
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(empty));

  // Another ornament, whose picture the editor then holds and shows.
  QImage picture(120, 90, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString red = TestPath("red.png");
  ASSERT_TRUE(picture.save(red, "PNG"));
  p.prompts.Text(red);
  p.window->findChild<QAction*>("mnuLoadPic")->trigger();
  ASSERT_EQ(Inside(p.window).Strip().ThumbCount(), 1);
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(Inside(p.window).Folders().OrnamentsFolder +
                                                        "/Red.orn"));
  ASSERT_TRUE(p.c().rotPic->isVisible());
  ASSERT_FALSE(Inside(p.window).Editor()->RotatedPicture().isNull());

  Open(p, empty);
  ASSERT_EQ(Inside(p.window).Strip().ThumbCount(), 0);
  ASSERT_FALSE(Inside(p.window).Document()->OrnamentChanged());
  ExpectNoEditorShown(p);
  EXPECT_TRUE(Inside(p.window).Editor()->RotatedPicture().isNull());
  EXPECT_TRUE(Inside(p.window).Editor()->BasePicture().isNull());
  // Laid out again at another size: still nothing.
  p.SetClientSize(700, 520);
  ExpectNoEditorShown(p);

  // A drag on the triangle view, with either button, and every tool icon and direction.
  const auto records = Inside(p.window).Slices().Slices;
  const QString caption = p.window->windowTitle();
  QWidget* view = p.c().rotPic;
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 40), view->mapToGlobal(QPointF(40, 40)),
                      button, button, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 70), view->mapToGlobal(QPointF(60, 70)),
                     Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(60, 70),
                        view->mapToGlobal(QPointF(60, 70)), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
  }
  const int dragMode = Inside(p.window).Editor()->DragMode;
  for (int i = 0; i < 8; ++i) p.window->RunCommand(WindowCommand::TriIcon, i);
  for (int i = 0; i < 3; ++i) p.window->RunCommand(WindowCommand::AdjustIcon, i);
  for (int i = 0; i < 8; ++i) p.window->RunCommand(WindowCommand::NewDirLab, i);
  p.window->RunCommand(WindowCommand::ZoomIcon, 0);
  EXPECT_FALSE(Inside(p.window).Document()->OrnamentChanged());
  EXPECT_EQ(p.window->windowTitle(), caption);
  EXPECT_EQ(Inside(p.window).Slices().Slices, records);
  EXPECT_EQ(Inside(p.window).Editor()->DragMode, dragMode);
  ExpectNoEditorShown(p);

  // A picture added to the empty ornament brings the editor back.
  p.prompts.Text(red);
  p.window->RunCommand(WindowCommand::AddPicFile);
  ASSERT_EQ(Inside(p.window).Strip().ThumbCount(), 1);
  EXPECT_TRUE(p.c().rotPic->isVisible());
  EXPECT_TRUE(p.c().SelectionShapeRaft->isVisible());
  EXPECT_FALSE(Inside(p.window).Editor()->RotatedPicture().isNull());
  p.window->close();
}

}  // namespace
}  // namespace trinkora
