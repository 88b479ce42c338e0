// The views of the real window, offscreen, under input sent the way a desktop sends it: a tap
// (a touchpad tap, or a click whose release comes with its press) as press and release in one
// batch, a double click as press, release, double click and release, with nothing processed
// between them; then the event loop runs with its timers. Also the triangle view's outline
// after a resize, the command bar's captions at the program's window sizes and the window's
// keys while a diagnostic list has the focus.

#include "editing/slice_editor.h"
#include "editing/slice_geometry.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/slices/slice_commands.h"
#include "preview/face_map.h"
#include "preview/face_map_widget.h"
#include "preview/preview_widget.h"
#include "test_home.h"
#include "window_program.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

#include <functional>

namespace trinkora {
namespace {

using testing::Program;
using testing::TestPath;

void Mouse(QWidget* widget, QEvent::Type type, QPointF at) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ||
                                        type == QEvent::MouseButtonDblClick
                                    ? Qt::LeftButton
                                    : Qt::NoButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Tap(QWidget* widget, QPointF at) {
  Mouse(widget, QEvent::MouseButtonPress, at);
  Mouse(widget, QEvent::MouseButtonRelease, at);
}

void DoubleClick(QWidget* widget, QPointF at) {
  Mouse(widget, QEvent::MouseButtonPress, at);
  Mouse(widget, QEvent::MouseButtonRelease, at);
  Mouse(widget, QEvent::MouseButtonDblClick, at);
  Mouse(widget, QEvent::MouseButtonRelease, at);
}

// What the event loop does while the program's clock moves on by seconds, a step of 20 ms at
// a time: the pending events, the spin loop's starter when it is armed, then at each step a
// pass of the loop and a step of the preset turn while they run.
template <typename Done>
bool RunUntil(Program& p, Done done, double seconds = 10) {
  OrnamentPreview& preview = Inside(p.window).Preview();
  QApplication::processEvents();
  if (preview.Spin().StartShowPolyRunning.isActive()) preview.StartShowPolyRunning_Timer();
  for (double passed = 0; !done() && passed < seconds; passed += 0.02) {
    p.clock.Advance(0.02);
    if (preview.LoopActive()) preview.ShowPolyPass();
    if (preview.RotateToSquareTimer().isActive()) preview.RotateToSquare_Timer();
    QApplication::processEvents();
  }
  return done();
}

void RunFor(Program& p, double seconds) {
  RunUntil(p, [] { return false; }, seconds);
}

void SendKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}) {
  QKeyEvent event(type, key, modifiers);
  QApplication::sendEvent(to, &event);
}

// A second slice, red, made current through the command bar's "Add Pic File".
void AddRedSlice(Program& p) {
  QImage picture(160, 120, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString path = TestPath(QStringLiteral("red.jpg"));
  ASSERT_TRUE(picture.save(path, "JPG"));
  p.prompts.Text(path);
  QLabel* add = p.window->findChild<QLabel*>("PicButB0");
  ASSERT_NE(add, nullptr);
  Tap(add, {5, 5});
  ASSERT_EQ(Inside(p.window).Slices().CurrentSlice, 2);
}

void AdvancedControlsOn(Program& p) {
  p.window->findChild<QAction*>("mnuFancyModel")->trigger();
  ASSERT_TRUE(Inside(p.window).Document()->Settings().FaceAssignMode());
}

QPointF OverAFace(const Program& p) {
  const PreviewWidget* pic = p.c().Pic;
  return {pic->width() / 2.0 + 1, pic->height() / 2.0 - pic->height() / 8.0};
}

int FaceUnder(OrnamentPreview& preview, QPointF at) {
  const PickResult pick = preview.MousePick(float(at.x()), float(at.y()));
  if (!pick.position) return -1;
  return FaceMapEntryOfCode(FaceMapCode(*pick.position))->face;
}

// The frame the view shows is the model as it stands: drawing it again changes nothing.
void ExpectFrameIsCurrent(Program& p) {
  const QImage shown = p.c().Pic->Frame().copy();
  Inside(p.window).Preview().UpdateScreen_Click();
  EXPECT_TRUE(shown == p.c().Pic->Frame()) << "the view showed a stale frame";
}

// A tap on the spinning model stops it, however soon the release follows the press; a tap on
// the still model starts no loop.
TEST(ViewsWindow, ATapStopsTheSpinningModelAndStartsNothingOnAStillOne) {
  Program p(testing::kProgramClock);
  p.Start();
  OrnamentPreview& preview = Inside(p.window).Preview();
  Tap(p.c().Pic, OverAFace(p));
  RunFor(p, 0.1);
  EXPECT_FALSE(preview.LoopActive());
  EXPECT_FALSE(preview.Spin().RenderLoopRunning);

  p.window->RunCommand(WindowCommand::SpinIcon, 0);
  ASSERT_TRUE(RunUntil(p, [&] { return preview.LoopActive(); }));
  RunFor(p, 0.1);
  Tap(p.c().Pic, OverAFace(p));
  RunFor(p, 0.15);
  EXPECT_FALSE(preview.LoopActive());
  EXPECT_FALSE(preview.Spin().RenderLoopRunning);
  EXPECT_EQ(p.c().SpinIcon->State(), 0);
  p.window->close();
}

// A double click turns nothing and gives the slice to the face the user saw under the
// pointer, and the view shows it at once: on the model standing still after a spin stopped
// with the spin icon and a preset chosen on the face map, and on the spinning model, which
// it stops.
void DoubleClickAfterASpin(bool stillAfterPreset) {
  Program p(testing::kProgramClock);
  p.Start();
  AdvancedControlsOn(p);
  AddRedSlice(p);
  OrnamentPreview& preview = Inside(p.window).Preview();
  p.window->RunCommand(WindowCommand::SpinIcon, 0);
  ASSERT_TRUE(RunUntil(p, [&] { return preview.LoopActive(); }));
  RunFor(p, 0.1);
  if (stillAfterPreset) {
    p.window->RunCommand(WindowCommand::SpinIcon, 1);
    ASSERT_TRUE(RunUntil(p, [&] { return !preview.LoopActive(); }));
    Tap(p.window->findChild<FaceMapWidget*>("Button_Pic"), FaceMapEntryOfCode(1)->mark);
    ASSERT_TRUE(RunUntil(p, [&] { return !preview.RotateToSquareTimer().isActive(); }, 30));
  }
  const auto pose = preview.Scene().Pieces[1].Rotation;
  const QPointF at = OverAFace(p);
  const int face = FaceUnder(preview, at);
  ASSERT_GE(face, 0);
  DoubleClick(p.c().Pic, at);
  RunFor(p, 0.15);
  if (stillAfterPreset) {
    EXPECT_EQ(preview.Scene().Pieces[1].Rotation, pose);
  }
  EXPECT_FALSE(preview.LoopActive());
  EXPECT_EQ(preview.Model().TextureInfo[static_cast<std::size_t>(face)], 2);
  ExpectFrameIsCurrent(p);
  p.window->close();
}

TEST(ViewsWindow, ADoubleClickAfterASpinAndAPresetGivesTheFaceUnderThePointer) {
  DoubleClickAfterASpin(true);
}

TEST(ViewsWindow, ADoubleClickOnTheSpinningModelShowsTheGivenFaceAtOnce) {
  DoubleClickAfterASpin(false);
}

// After a spin stopped with the spin icon, the redraws that follow (after a dialog, after
// the picture panel is switched) show the model on the 3D view's own colour, as a save or a
// layout does, not on black.
TEST(ViewsWindow, TheModelKeepsItsBackgroundAfterTheSpinIconStopsIt) {
  Program p(testing::kProgramClock);
  p.Start();
  OrnamentPreview& preview = Inside(p.window).Preview();
  const QRgb background = p.c().Pic->palette().color(QPalette::Window).rgb();
  ASSERT_EQ(p.c().Pic->Frame().pixel(1, 1), background);
  p.window->RunCommand(WindowCommand::SpinIcon, 0);
  ASSERT_TRUE(RunUntil(p, [&] { return preview.LoopActive(); }));
  RunFor(p, 0.1);
  p.window->RunCommand(WindowCommand::SpinIcon, 1);
  ASSERT_TRUE(RunUntil(p, [&] { return !preview.LoopActive(); }));
  preview.UpdateScreen_Click();  // the redraw a paint asks for when a dialog closes
  EXPECT_EQ(p.c().Pic->Frame().pixel(1, 1), background);
  for (const int index : {0, 1}) {
    p.window->RunCommand(WindowCommand::ShowPicIcon, index);
    p.finishResize.Tick();
    p.settle.Tick();
    QApplication::processEvents();
    EXPECT_EQ(p.c().Pic->Frame().pixel(1, 1), background) << index;
  }
  p.window->close();
}

// The triangle view's outline is in its pixels: after the window changes size (the Window
// Size items, or its border dragged) it lies where the placement puts it on the view's new
// size, the crop unchanged.
TEST(ViewsWindow, TheOutlineFollowsTheTriangleViewAfterAResize) {
  Program p;
  p.Start();
  SliceEditor* editor = Inside(p.window).Editor();
  ASSERT_NE(editor, nullptr);
  auto resizedBy = [&](const QString& how, const std::function<void()>& resize) {
    SCOPED_TRACE(how.toStdString());
    const SliceGeometry before = editor->Geometry;
    resize();
    QApplication::processEvents();
    const EditorView* view = p.c().rotPic;
    ASSERT_TRUE(view->Outline());
    EXPECT_EQ(editor->Geometry.TriangleOutline, before.TriangleOutline);
    for (std::size_t i = 0; i < 3; ++i) {
      const UV corner = editor->Geometry.TriangleOutline[i];
      EXPECT_EQ((*view->Outline())[i],
                QPoint(int(RoundIt(view->width() * corner.u, 0)),
                       int(RoundIt(view->height() * corner.v, 0))))
          << i;
    }
  };
  for (const char* item : {"mnu640x480", "mnu800x600", "mnu480x360", "mnu800x480"})
    resizedBy(item, [&] { p.window->findChild<QAction*>(item)->trigger(); });
  resizedBy("border dragged", [&] { p.SetClientSize(913, 577); });
  p.window->close();
}

// At every size the Window Size menu offers, and a smaller one dragged by hand, each caption
// the command bar shows fits its label, none running into its neighbours; where the bar is
// too narrow for all ten, the ones left out are in the menu of its "more" label.
TEST(ViewsWindow, TheCommandBarCaptionsFitAtEveryWindowSize) {
  Program p;
  p.Start();
  AdvancedControlsOn(p);
  SliceCommands& commands = Inside(p.window).Commands();
  auto check = [&](const QString& size) {
    SCOPED_TRACE(size.toStdString());
    ASSERT_TRUE(p.c().PicRaft2->isVisible());
    QStringList reachable;
    for (int i = 0; i < 10; ++i) {
      const QLabel* label = commands.PicButB(i);
      if (label->isHidden()) continue;
      reachable << label->text();
      EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
          << label->text().toStdString();
      EXPECT_GE(label->font().pointSizeF(), SliceCommands::kSmallestCaptionPoints);
    }
    // None lies under the shape palette, which a low window lets reach down over the bar.
    const QWidget* shapes = p.c().SelectionShapeRaft;
    for (const QLabel* label : p.c().PicRaft2->findChildren<QLabel*>()) {
      if (!label->isHidden() && shapes->isVisible()) {
        EXPECT_FALSE(QRect(label->mapTo(p.window->centralWidget(), QPoint(0, 0)), label->size())
                         .intersects(shapes->geometry()))
            << label->text().toStdString();
      }
    }
    const QLabel* more = commands.PicButMore();
    EXPECT_EQ(more->isHidden(), reachable.size() == 10);
    if (!more->isHidden()) {
      EXPECT_LE(QFontMetrics(more->font()).horizontalAdvance(more->text()), more->width());
      for (const QAction* action : commands.mnuMoreCommands()->actions()) reachable << action->text();
    }
    EXPECT_EQ(reachable, (QStringList{"Add Pic File", "Add Pic Paste", "Add Ornament", "Load",
                                      "Paste", "Model", "Copy", "Delete", "Move>", "Move<"}));
  };
  for (const StandardWindowSize& size : kStandardWindowSizes) {
    p.window->findChild<QAction*>(size.menuName)->trigger();
    QApplication::processEvents();
    check(QLatin1String(size.caption));
  }
  p.SetClientSize(420, 300);
  check(QStringLiteral("420x300"));
  p.window->close();
}

// In the developer set-up a click on a diagnostic list does not take the keyboard, and even
// with the focus on a list the slice keys reach the window: Ctrl+A switches the advanced
// controls and every Down nudges the slice, while the list's row stays.
TEST(ViewsWindow, TheSliceKeysReachTheWindowWhateverHasTheFocus) {
  Program p;
  ASSERT_TRUE(p.window->Form_Load({"/opt/trinkora/TrinkoraDev"}));
  p.window->show();
  p.window->StartStuff_Timer();
  p.window->HideSplashRaft_Timer();
  QApplication::processEvents();
  AdvancedControlsOn(p);
  QListWidget* list = p.c().List[0];
  ASSERT_TRUE(list->isVisible());
  ASSERT_GT(list->count(), 3);
  Tap(list->viewport(), list->visualItemRect(list->item(2)).center());
  EXPECT_NE(p.window->focusWidget(), list);

  list->setFocus();  // however it got there
  ASSERT_EQ(p.window->focusWidget(), list);
  SendKey(list, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  SendKey(list, QEvent::KeyRelease, Qt::Key_Control);
  EXPECT_FALSE(Inside(p.window).Document()->Settings().ShowAdvancedControls());
  SendKey(list, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  SendKey(list, QEvent::KeyRelease, Qt::Key_Control);
  ASSERT_TRUE(Inside(p.window).Document()->Settings().ShowAdvancedControls());
  EXPECT_LE(list->selectedItems().size(), 1);  // the click's row, not all of them

  const int row = list->currentRow();
  const float y = Inside(p.window).Slices().Slices[1].Y;
  for (int i = 0; i < 10; ++i) {
    SendKey(list, QEvent::KeyPress, Qt::Key_Down);
    SendKey(list, QEvent::KeyRelease, Qt::Key_Down);
  }
  EXPECT_FLOAT_EQ(Inside(p.window).Slices().Slices[1].Y, y + 10);
  EXPECT_EQ(list->currentRow(), row);
  p.window->close();
}

}  // namespace
}  // namespace trinkora
