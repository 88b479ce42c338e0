// The real main window with its own subsystems (slice document, thumbnail strip, 3D preview),
// offscreen: its controls are where the layout function puts them, start-up draws the stock
// ornament, a resize resets the 3D device, and closing runs the shut-down.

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

// Pixels of a frame that are neither the window's background nor white paper.
int OrnamentPixels(const QImage& frame, QRgb background) {
  int n = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb p = frame.pixel(x, y) | 0xFF000000u;
      if (p != (background | 0xFF000000u) && p != 0xFFFFFFFFu) ++n;
    }
  return n;
}

void ExpectPlaced(const QWidget* widget, const std::optional<Place>& place, const char* name) {
  if (!place || !widget) return;
  EXPECT_EQ(widget->geometry(), PixelRect(*place, widget->size())) << name;
}

// Every control the layout places is where LayoutScreen puts it for the window as it is.
void ExpectLaidOut(TrinkoraMain& window) {
  const LayoutWidgets& w = Inside(window).Layout().Widgets();
  const LayoutResult r =
      LayoutScreen(ReadLayoutInput(w, Inside(window).CurrentLayoutState(), true));
  ASSERT_TRUE(r.ran);
  ExpectPlaced(w.Pic, r.Pic, "Pic");
  ExpectPlaced(w.rotPic, r.rotPic, "rotPic");
  ExpectPlaced(w.DisplayPic, r.DisplayPic, "DisplayPic");
  ExpectPlaced(w.SelectionControlRaft, r.SelectionControlRaft, "SelectionControlRaft");
  ExpectPlaced(w.SelectionShapeRaft, r.SelectionShapeRaft, "SelectionShapeRaft");
  ExpectPlaced(w.ModelControlraft, r.ModelControlraft, "ModelControlraft");
  ExpectPlaced(w.DumpInfoRaft, r.DumpInfoRaft, "DumpInfoRaft");
  ExpectPlaced(w.OrnPic, r.OrnPic, "OrnPic");
  ExpectPlaced(w.OText, r.OText, "OText");
  ExpectPlaced(w.CropPic, r.CropPic, "CropPic");
  ExpectPlaced(w.cellPic, r.cellPic, "cellPic");
  ExpectPlaced(w.OButRaft, r.OButRaft, "OButRaft");
  ExpectPlaced(w.PicRaft, r.PicRaft, "PicRaft");
  ExpectPlaced(w.PicRaft2, r.PicRaft2, "PicRaft2");
  ExpectPlaced(w.PicBlock0, r.PicBlock0, "PicBlock0");
  ExpectPlaced(w.PicBlock1, r.PicBlock1, "PicBlock1");
  if (r.SliderScroll) {
    EXPECT_EQ(w.SliderScroll->width(), *r.SliderScroll->width);
  }
  const std::pair<QWidget*, std::optional<bool>> shown[] = {
      {w.SelectionControlRaft, r.SelectionControlRaftVisible},
      {w.SelectionShapeRaft, r.SelectionShapeRaftVisible}, {w.rotPic, r.rotPicVisible},
      {w.OrnPic, r.OrnPicVisible},     {w.OButRaft, r.OButRaftVisible},
      {w.PicRaft, r.PicRaftVisible},   {w.PicRaft2, r.PicRaft2Visible}};
  for (const auto& [widget, visible] : shown) {
    if (visible) {
      EXPECT_EQ(!widget->isHidden(), *visible) << widget->objectName().toStdString();
    }
  }
}

TEST(MainWindow, ControlsAreWhereTheLayoutFunctionPutsThem) {
  struct Case {
    int width, height;
    bool advanced;
    QRect pic;  // worked by hand from the formulas and the panel sizes after the fix-up
  } cases[] = {
      // Editor shown: S = 380 x 1.3 = 494, y = 600 - 469.3 = 131 (advanced: Hs = 460 gives
      // y < T = 38, so y = 19).
      {800, 600, false, QRect(-25, 131, 494, 494)},
      {800, 600, true, QRect(-25, 19, 494, 494)},
      // The window started at 800 wide, so the gap stays 20 while the layout sets SmallWindow:
      // T = 30 + 8 + 16 = 54, room = 220, S = 286, y = 360 - 271.7 = 88 (advanced: room is
      // not below Hs = 220, so the view is the square (10, T, Hs, Hs)).
      {480, 360, false, QRect(-25, 88, 286, 286)},
      {480, 360, true, QRect(10, 54, 220, 220)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.width << "x" << k.height << (k.advanced ? " advanced" : ""));
    Program p;
    p.Start();
    // The mode may come from the last case's LastOrnament.orn; the menu command switches it.
    if (Inside(p.window).Document()->Settings().ShowAdvancedControls() != k.advanced)
      p.window->findChild<QAction*>("mnuFancyModel")->trigger();
    EXPECT_EQ(Inside(p.window).Document()->Settings().ShowAdvancedControls(), k.advanced);
    p.SetClientSize(k.width, k.height);
    ASSERT_EQ(p.window->centralWidget()->size(), QSize(k.width, k.height));

    const LayoutWidgets& w = Inside(p.window).Layout().Widgets();
    ExpectLaidOut(*p.window);
    EXPECT_EQ(w.Pic->geometry(), k.pic);

    // The panels of each mode show, and only those.
    for (QWidget* panel : {w.OButRaft, w.PicRaft, w.PicRaft2})
      EXPECT_EQ(panel->isVisible(), k.advanced) << panel->objectName().toStdString();
    EXPECT_EQ(w.OrientBut->isVisible(), k.advanced);
    EXPECT_TRUE(w.rotPic->isVisible());
    EXPECT_TRUE(w.SelectionControlRaft->isVisible());
    EXPECT_EQ(Inside(p.window).SmallWindow(), k.width <= 480);
    // Every control lies inside the window but the 3D view, which may reach past its edges.
    for (QWidget* panel : {w.rotPic, w.SelectionControlRaft, w.SelectionShapeRaft,
                           w.ModelControlraft})
      EXPECT_TRUE(QRect(QPoint(0, 0), QSize(k.width, k.height)).contains(panel->geometry()))
          << panel->objectName().toStdString();
    if (k.advanced) {
      EXPECT_EQ(Inside(p.window).Strip().ThumbCount(), 1);
      EXPECT_TRUE(Inside(p.window).Strip().Thumb(1)->isVisible());
    }
    p.window->close();
  }
}

// The controls that have an area of their own, as they show in the client area: the 3D view
// is the ground the model's tool panel lies on, and the strip's thumbnails and scroll bar lie
// below its top edge, which the slice command bar covers.
std::vector<std::pair<QString, QRect>> ShownControls(TrinkoraMain& window) {
  const LayoutWidgets& w = Inside(window).Layout().Widgets();
  std::vector<std::pair<QString, QRect>> shown;
  for (QWidget* c : {w.rotPic, w.DisplayPic, w.SelectionControlRaft, w.SelectionShapeRaft,
                     w.ModelControlraft, w.DirRaft, w.DumpInfoRaft, w.OrnPic,
                     static_cast<QWidget*>(w.OText), w.OButRaft, w.PicRaft2}) {
    if (c && c->isVisible() && !c->geometry().isEmpty())
      shown.emplace_back(c->objectName(), c->geometry());
  }
  if (w.PicRaft->isVisible()) {
    const QRect strip = w.PicRaft->geometry();
    shown.emplace_back("thumbnails and scroll bar",
                       QRect(strip.left(), strip.top() + ThumbnailStrip::kRowTop, strip.width(),
                             w.SliderScroll->geometry().bottom() + 1 - ThumbnailStrip::kRowTop));
  }
  return shown;
}

std::string Named(const std::pair<QString, QRect>& control) {
  const QRect& r = control.second;
  return QStringLiteral("%1 (%2, %3, %4 x %5)")
      .arg(control.first)
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .toStdString();
}

// At every size the Window Size menu offers, with and without the advanced controls, each
// control keeps to an area of its own inside the window: no two overlap.
// The recording layout, once chosen, lasts for the run, so it comes last.
TEST(MainWindow, NoTwoControlsOverlapAtAnyWindowSize) {
  for (bool advanced : {false, true}) {
    Program p;
    p.Start();
    if (Inside(p.window).Document()->Settings().ShowAdvancedControls() != advanced)
      p.window->findChild<QAction*>("mnuFancyModel")->trigger();
    ASSERT_STREQ(kStandardWindowSizes.back().caption, "Special");
    for (const StandardWindowSize& size : kStandardWindowSizes) {
      SCOPED_TRACE(::testing::Message() << size.caption << (advanced ? " advanced" : ""));
      p.window->findChild<QAction*>(size.menuName)->trigger();
      QApplication::processEvents();
      ExpectLaidOut(*p.window);
      const QRect client = p.window->centralWidget()->rect();
      const auto shown = ShownControls(*p.window);
      ASSERT_GE(shown.size(), 4u);
      // Each shape shows whole on its palette, in however many columns.
      const QWidget* palette = p.c().SelectionShapeRaft;
      for (const QWidget* shape : palette->findChildren<IconPair*>())
        EXPECT_TRUE(palette->rect().contains(shape->geometry()))
            << shape->objectName().toStdString();
      for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(client.contains(shown[i].second))
            << Named(shown[i]) << " leaves the window " << Named({"", client});
        for (std::size_t j = i + 1; j < shown.size(); ++j)
          EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
              << Named(shown[i]) << " overlaps " << Named(shown[j]);
      }
    }
    p.window->close();
  }
}

TEST(MainWindow, EverySizeIsLaidOutAsTheLayoutFunctionSays) {
  Program p;
  p.Start();
  p.window->setMinimumSize(1, 1);
  for (bool advanced : {false, true}) {
    if (Inside(p.window).Document()->Settings().ShowAdvancedControls() != advanced)
      p.window->findChild<QAction*>("mnuFancyModel")->trigger();
    for (QSize size : {QSize(1600, 1000), QSize(1280, 400), QSize(640, 480), QSize(500, 900),
                       QSize(320, 240), QSize(1024, 768)}) {
      SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height()
                                        << (advanced ? " advanced" : ""));
      p.SetClientSize(size.width(), size.height());
      ASSERT_EQ(p.window->centralWidget()->size(), size);
      ExpectLaidOut(*p.window);
      EXPECT_TRUE(p.finishResize.active);  // each resize asks for the device reset
    }
  }
  p.window->close();
}

TEST(MainWindow, LargeFontsDrawTheIconsLargerAndThePanelsHoldThem) {
  Program p;
  p.screens.logicalDpiX = 120;  // DisplayScale 1.25
  p.screens.fontPixelHeight = 20;
  p.Start();
  ASSERT_TRUE(Inside(p.window).Scale().largeFonts);
  EXPECT_EQ(p.c().TriIcon[0]->size(), QSize(31, 31));  // 25 x 1.25, to even
  EXPECT_EQ(p.c().RotateSet->size(), QSize(15, 31));
  EXPECT_EQ(p.c().SelectionControlRaft->height(), 38);  // 30 x 1.25
  for (QWidget* raft : {p.c().SelectionControlRaft, p.c().ModelControlraft,
                        static_cast<QWidget*>(p.c().SelectionShapeRaft)})
    for (auto* icon : raft->findChildren<IconPair*>(Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(raft->rect().contains(icon->geometry())) << icon->objectName().toStdString();
}

TEST(MainWindow, StartUpWithTheStockPictureDrawsTheOrnament) {
  Program p;
  p.Start();
  EXPECT_TRUE(p.prompts.shown.empty());
  EXPECT_EQ(Inside(p.window).Strip().ThumbCount(), 1);
  EXPECT_EQ(Inside(p.window).Slices().CurrentSlice, 1);
  EXPECT_TRUE(QFileInfo(Inside(p.window).Folders().InstanceFolder + "/Texture1.jpg").isFile());

  // The first frame is drawn at the laid-out size of the 3D view, at once.
  const auto* pic = p.c().Pic;
  EXPECT_EQ(p.DeviceSize(), pic->size());
  const QImage& frame = pic->Frame();
  ASSERT_EQ(frame.size(), pic->size());
  const QRgb background = qRgb(0x33, 0x28, 0x25);
  EXPECT_EQ(frame.pixel(2, 2) | 0xFF000000u, background | 0xFF000000u);
  // The stock picture's colours on the faces: a good part of the view, around its middle.
  EXPECT_GT(OrnamentPixels(frame, background), frame.width() * frame.height() / 5);
  const QRgb middle = frame.pixel(frame.width() / 2, frame.height() / 2) | 0xFF000000u;
  EXPECT_NE(middle, background | 0xFF000000u);
  EXPECT_NE(middle, 0xFFFFFFFFu);

  // The triangle view shows the slice picture at the size the layout chose.
  ASSERT_FALSE(p.c().rotPic->pixmap().isNull());
  EXPECT_EQ(p.c().rotPic->pixmap().size(), p.c().rotPic->size());
}

TEST(MainWindow, TheNextStartReloadsTheOrnamentClosingSaved) {
  QString data;
  {
    Program first;
    first.Start();
    data = Inside(first.window).Folders().DataFolder;
    first.window->findChild<QAction*>("mnuFancyModel")->trigger();
    first.window->close();
    EXPECT_TRUE(first.prompts.shown.empty());
  }
  ASSERT_TRUE(QFileInfo(data + "/LastOrnament.orn").isFile());
  Program second;
  second.Start();
  EXPECT_TRUE(second.prompts.shown.empty());
  EXPECT_TRUE(
      Inside(second.window).Document()->Settings().ShowAdvancedControls());  // kept by the document
  EXPECT_EQ(Inside(second.window).Strip().ThumbCount(), 1);
  EXPECT_EQ(Inside(second.window).Slices().CurrentSlice, 1);
  EXPECT_TRUE(second.window->findChild<QAction*>("mnuFancyModel")->isChecked());
  EXPECT_TRUE(second.c().OButRaft->isVisible());
  const QImage& frame = second.c().Pic->Frame();
  ASSERT_FALSE(frame.isNull());
  EXPECT_GT(OrnamentPixels(frame, qRgb(0x33, 0x28, 0x25)), frame.width() * frame.height() / 5);
  second.window->close();
}

TEST(MainWindow, AResizeResetsTheDeviceToTheNewViewAfterThePause) {
  Program p;
  p.Start();
  p.finishResize.Tick();  // the pause the start-up layout began
  p.settle.Tick();
  const QSize before = p.DeviceSize();

  p.SetClientSize(640, 480);
  const QSize after = p.c().Pic->size();
  ASSERT_NE(after, before);
  EXPECT_TRUE(p.finishResize.active);
  EXPECT_EQ(p.finishResize.interval, kFinishResizeMs);
  EXPECT_EQ(p.DeviceSize(), before);  // nothing yet

  // A partial layout within the pause leaves the pending reset alone.
  p.window->LayoutScreen(false);
  EXPECT_TRUE(p.finishResize.active);

  ASSERT_TRUE(p.finishResize.Tick());
  EXPECT_EQ(p.DeviceSize(), after);
  EXPECT_TRUE(p.settle.active);
  EXPECT_EQ(p.settle.interval, WindowResizer::kSettleMs);
  ASSERT_TRUE(p.settle.Tick());
  EXPECT_EQ(p.c().Pic->Frame().size(), after);
  EXPECT_TRUE(p.prompts.shown.empty());
}

TEST(MainWindow, EveryFrameAfterTheFirstCarriesTheLight) {
  // The start-up layout's pause ends in a device reset, and a redraw may come before the
  // settling pause after it (a paint, the repaint timer): that frame is lit like the first.
  Program p;
  p.Start();
  const QImage first = p.c().Pic->Frame().copy();
  ASSERT_FALSE(first.isNull());
  ASSERT_TRUE(p.finishResize.Tick());
  ASSERT_TRUE(p.settle.active);
  const auto* device = Inside(p.window).Preview().Scene().d3d.D3DDevice();
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->IsLightEnabled(1));
  Inside(p.window).Preview().UpdateScreen_Click();
  EXPECT_EQ(p.c().Pic->Frame(), first);
  ASSERT_TRUE(p.settle.Tick());
  EXPECT_EQ(p.c().Pic->Frame(), first);
}

TEST(MainWindow, AWindowTooSmallForTheViewKeepsItsDeviceAndRuns) {
  Program p;
  p.Start();
  const QSize before = p.DeviceSize();
  p.window->setMinimumSize(1, 1);
  p.window->centralWidget()->setMinimumSize(0, 0);
  p.SetClientSize(40, 20);
  ASSERT_TRUE(p.c().Pic->size().isEmpty());
  p.finishResize.Tick();
  p.settle.Tick();
  EXPECT_EQ(p.DeviceSize(), before);
  EXPECT_TRUE(p.window->isVisible());
  EXPECT_TRUE(p.prompts.shown.empty());
}

TEST(MainWindow, TheEditorToggleGivesTheViewTheWholeWidth) {
  Program p;
  p.Start();
  p.SetClientSize(800, 600);
  p.window->RunCommand(WindowCommand::ShowPicIcon, 0);
  EXPECT_TRUE(p.c().ShowPicIcon->Shows(1));
  EXPECT_FALSE(p.c().rotPic->isVisible());
  EXPECT_FALSE(p.c().SelectionShapeRaft->isVisible());
  EXPECT_EQ(p.c().Pic->geometry(), QRect(100, 38, 600, 600));  // ((800 - 600) / 2, T, SH, SH)
  p.window->RunCommand(WindowCommand::ShowPicIcon, 1);
  EXPECT_TRUE(p.c().rotPic->isVisible());
}

TEST(MainWindow, BusyRefusesTheToolIconsAndTurnsTheMenusOff) {
  Program p;
  p.Start();
  auto* file = p.window->findChild<QMenu*>("mnuFile");
  {
    BusyScope busy(Inside(p.window).Busy());
    EXPECT_FALSE(file->isEnabled());
    p.window->RunCommand(WindowCommand::ShowPicIcon, 0);
    p.window->RunCommand(WindowCommand::RotateSet, 0);
    p.window->RunCommand(WindowCommand::SpinIcon, 0);
    EXPECT_EQ(p.prompts.beeps, 3);
    EXPECT_TRUE(p.c().ShowPicIcon->Shows(0));
    EXPECT_FALSE(p.c().DirRaft->isVisible());
    EXPECT_FALSE(Inside(p.window).Preview().Spin().StartShowPolyRunning.isActive());
  }
  EXPECT_TRUE(file->isEnabled());
  p.window->RunCommand(WindowCommand::RotateSet, 0);
  EXPECT_TRUE(p.c().DirRaft->isVisible());
  EXPECT_EQ(p.c().RotateSet->State(), 1);
}

TEST(MainWindow, PressesMadeWhileBusyAreRefusedWhenTheyArriveAfterwards) {
  Program p(testing::kProgramClock);
  p.Start();
  IconPair* icon = p.c().RotateSet;
  const QPointF inside(icon->width() / 2.0, icon->height() / 2.0);
  auto click = [&](std::uint32_t stamp) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, inside, icon->mapToGlobal(inside), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      event.setTimestamp(stamp);
      QApplication::sendEvent(icon, &event);
    }
  };
  std::uint32_t during = 0;
  {
    BusyScope busy(Inside(p.window).Busy());
    p.clock.Advance(0.005);
    during = InputStamp(p.clock);  // the user clicks now; the click waits in the queue
    p.clock.Advance(0.005);
  }
  // It arrives after the spell: refused with a beep, the icon does nothing.
  click(during);
  EXPECT_EQ(p.prompts.beeps, 1);
  EXPECT_FALSE(p.c().DirRaft->isVisible());
  EXPECT_EQ(icon->State(), 0);
  // A key press from the spell is refused too, also as a shortcut.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  key.setTimestamp(during);
  QApplication::sendEvent(p.window.get(), &key);
  EXPECT_EQ(p.prompts.beeps, 2);
  // A click made after the spell acts.
  p.clock.Advance(0.002);
  click(InputStamp(p.clock));
  EXPECT_TRUE(p.c().DirRaft->isVisible());
  EXPECT_EQ(icon->State(), 1);
  EXPECT_EQ(p.prompts.beeps, 2);
}

TEST(MainWindow, TheSpinIconStartsAndStopsTheSpin) {
  Program p;
  p.Start();
  p.window->RunCommand(WindowCommand::SpinIcon, 0);
  EXPECT_EQ(p.c().SpinIcon->State(), 1);
  Inside(p.window).Preview().StartShowPolyRunning_Timer();
  EXPECT_TRUE(Inside(p.window).Preview().LoopActive());
  p.window->RunCommand(WindowCommand::SpinIcon, 1);
  Inside(p.window).Preview().ShowPolyPass();
  EXPECT_FALSE(Inside(p.window).Preview().LoopActive());
  EXPECT_EQ(p.c().SpinIcon->State(), 0);
}

TEST(MainWindow, ClosingSavesTheOrnamentAndTheRecentListAndReleasesTheDevice) {
  const QString recent = testing::WriteFile(TestPath(".local/share/Trinkora/RecentOrnaments.txt"),
                                            "/d/Tree.orn\r\n");
  Program p;
  p.Start();
  ASSERT_NE(Inside(p.window).Preview().Scene().d3d.D3DDevice(), nullptr);
  const QString instance = Inside(p.window).Folders().InstanceFolder;
  const QString last = TestPath(".local/share/Trinkora/LastOrnament.orn");
  QFile::remove(last);
  QFile::remove(recent);
  p.window->close();
  EXPECT_TRUE(QFileInfo(last).isFile());
  EXPECT_EQ(testing::ReadAll(recent), QByteArray("/d/Tree.orn\r\n"));
  EXPECT_EQ(Inside(p.window).Preview().Scene().d3d.D3DDevice(), nullptr);
  EXPECT_FALSE(QFileInfo::exists(instance));
}

TEST(MainWindow, AStartAndQuitOnAFullDiskKeepTheRecentListAndTheWork) {
  const QString recent = testing::WriteFile(TestPath(".local/share/Trinkora/RecentOrnaments.txt"),
                                            "/d/Tree.orn\r\n/d/Star.orn\r\n");
  Program p;
  p.Start();
  {
    testing::DiskFull full(0);
    p.window->close();
  }
  EXPECT_EQ(testing::ReadAll(recent), QByteArray("/d/Tree.orn\r\n/d/Star.orn\r\n"));
  // The save failed and said so; the work was moved where the next start keeps it.
  ASSERT_FALSE(p.prompts.MessageTexts().isEmpty());
  EXPECT_TRUE(p.prompts.MessageTexts().back().contains("could not be saved as LastOrnament.orn"));
  EXPECT_FALSE(QFileInfo::exists(TestPath(".local/share/Trinkora/LastOrnament.orn")));
}

TEST(MainWindow, AFailedDeviceClosesTheWindowTheNormalWay) {
  Program p;
  p.Start();
  const QString last = TestPath(".local/share/Trinkora/LastOrnament.orn");
  QFile::remove(last);
  Inside(p.window).Preview().Scene().d3d.OnDeviceFailed();
  EXPECT_TRUE(p.window->isVisible());  // after the failing call has returned
  EXPECT_FALSE(QFileInfo::exists(last));
  QApplication::processEvents();
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_TRUE(QFileInfo(last).isFile());
}

TEST(MainWindow, WindowSizeMenuAndTheRecordingLayout) {
  Program p;
  p.Start();
  p.window->mnuWindowSize_Click(0);  // 480x360
  QApplication::processEvents();
  EXPECT_EQ(p.window->frameGeometry().size(), QSize(480, 360));
  EXPECT_TRUE(Inside(p.window).SmallWindow());

  p.window->mnuWindowSize_Click(4);  // Special
  QApplication::processEvents();
  EXPECT_TRUE(Inside(p.window).SpecialLayout());
  EXPECT_EQ(p.c().Pic->geometry(), QRect(-25, 70, 480, 480));
  EXPECT_TRUE(p.c().SpecialPic->isVisible());
  EXPECT_EQ(p.c().SpecialNote->text(),
            "Special layout for recording a 640x40 portion of the screen");
  EXPECT_EQ(p.c().rotPic->pos(), QPoint(380, 50));
  // The recording frame lies behind the views it surrounds.
  for (QWidget* view : std::initializer_list<QWidget*>{p.c().Pic, p.c().rotPic}) {
    const QPoint centre = view->geometry().center();
    QWidget* top = p.window->centralWidget()->childAt(centre);
    EXPECT_TRUE(top == view || view->isAncestorOf(top)) << view->objectName().toStdString();
  }
}

TEST(MainWindow, TheModelKeepsTheViewsBackgroundAfterASaveInTheRecordingLayout) {
  Program p;
  p.Start();
  p.window->mnuWindowSize_Click(4);  // Special: the window's background turns red
  QApplication::processEvents();
  ASSERT_NE(Inside(p.window).Document(), nullptr);
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(Inside(p.window).Folders().OrnamentsFolder +
                                                        "/Red.orn"));
  // The view's own colour, not the window's red, both now and in what the next save records.
  EXPECT_EQ(Inside(p.window).Preview().Scene().ModelBackColor, 0x00332825);
  const QImage& frame = p.c().Pic->Frame();
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(frame.pixel(2, 2) | 0xFF000000u, qRgb(0x33, 0x28, 0x25) | 0xFF000000u);
}

void SendMouse(QWidget* view, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

// A drag on the triangle view moves the slice's square and the 3D faces follow it; a right
// drag scales it; the texture file is the turned picture.
TEST(MainWindow, DraggingInTheTriangleViewMovesTheSliceAndTheModelFollows) {
  Program p;
  p.Start();
  SliceEditor* editor = Inside(p.window).Editor();
  ASSERT_NE(editor, nullptr);
  const SliceRecord start = Inside(p.window).Slices().Slices[1];
  const QImage before = p.c().Pic->Frame().copy();
  QWidget* view = p.c().rotPic;
  ASSERT_TRUE(view->isVisible());
  ASSERT_TRUE(p.c().rotPic->Outline().has_value());

  const QPointF press(view->width() / 2.0, view->height() / 2.0);
  SendMouse(view, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(p.window->windowTitle(), QStringLiteral("Drag to move the triangle"));
  // The editor puts the cursor back at the press point after each move, so every move
  // arrives from there; the move the cursor's return itself causes changes nothing.
  for (int i = 1; i <= 3; ++i) {
    SendMouse(view, QEvent::MouseMove, press + QPointF(4, 2), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(p.input.cursor, editor->DragCursorHome);
    SendMouse(view, QEvent::MouseMove, press, Qt::NoButton, Qt::LeftButton);
  }
  SendMouse(view, QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);

  const SliceRecord& moved = Inside(p.window).Slices().Slices[1];
  const float f = float(editor->ImgX_Rotate.width()) / float(view->width());
  EXPECT_NEAR(moved.X, start.X + 12 * f, 1e-3);
  EXPECT_NEAR(moved.Y, start.Y + 6 * f, 1e-3);
  EXPECT_NE(p.window->windowTitle(), QStringLiteral("Drag to move the triangle"));
  EXPECT_NE(p.c().Pic->Frame(), before);

  // The right button scales for the length of its drag.
  const float zoom = moved.Zoom;
  SendMouse(view, QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
  SendMouse(view, QEvent::MouseMove, press + QPointF(0, -5), Qt::NoButton, Qt::RightButton);
  SendMouse(view, QEvent::MouseButtonRelease, press + QPointF(0, -5), Qt::RightButton, Qt::NoButton);
  EXPECT_NEAR(Inside(p.window).Slices().Slices[1].Zoom, zoom + 0.05f, 1e-4);
  EXPECT_EQ(editor->DragMode, 0);

  // A direction choice turns the picture; its texture file follows.
  const QImage turnedBefore = editor->ImgX_Rotate;
  editor->NewDirLab_Click(2);
  EXPECT_FLOAT_EQ(Inside(p.window).Slices().Slices[1].Rot, 90);
  EXPECT_EQ(QImage(Inside(p.window).Slices().CurrentTextureFile).size(),
            turnedBefore.size().transposed());
  EXPECT_TRUE(p.prompts.shown.empty());
}

// The shape icons, the adjust icons and the direction labels reach the editor.
TEST(MainWindow, ShapeAdjustAndDirectionControlsReachTheEditor) {
  Program p;
  p.Start();
  Q_EMIT p.c().TriIcon[5]->Clicked(0);
  EXPECT_EQ(Inside(p.window).Slices().Slices[1].Type, 5);
  EXPECT_TRUE(p.c().TriIcon[5]->Shows(1));
  Q_EMIT p.c().AdjustIcon[1]->Clicked(0);
  EXPECT_EQ(Inside(p.window).Editor()->DragMode, 1);
  EXPECT_TRUE(p.c().AdjustIcon[1]->Shows(1));

  p.window->RunCommand(WindowCommand::RotateSet, 0);
  ASSERT_TRUE(p.c().DirRaft->isVisible());
  QLabel* south = p.c().NewDirLab[4];
  SendMouse(south, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FLOAT_EQ(Inside(p.window).Slices().Slices[1].Rot, 180);
  EXPECT_FALSE(p.c().DirRaft->isVisible());
  EXPECT_EQ(Inside(p.window).Editor()->DragMode, 0);
  EXPECT_TRUE(p.prompts.shown.empty());
}

TEST(MainWindow, TheZoomIconSwitchesToTheMaskedZoomedView) {
  Program p;
  p.Start();
  p.window->RunCommand(WindowCommand::ZoomIcon, 0);
  EXPECT_TRUE(p.c().DisplayPic->isVisible());
  EXPECT_FALSE(p.c().rotPic->isVisible());
  EXPECT_TRUE(p.c().ZoomIcon->Shows(1));
  ASSERT_FALSE(p.c().DisplayPic->pixmap().isNull());
  const QImage zoomed = p.c().DisplayPic->pixmap().toImage();
  EXPECT_EQ(zoomed.pixel(2, 2) | 0xFF000000u, qRgb(0x33, 0x28, 0x25));  // shape 0: masked corner
  EXPECT_EQ(p.c().SelectionShapeRaft->x(),
            p.c().DisplayPic->x() + p.c().DisplayPic->width() + 2);
  p.window->RunCommand(WindowCommand::ZoomIcon, 1);
  EXPECT_TRUE(p.c().rotPic->isVisible());
  EXPECT_FALSE(p.c().DisplayPic->isVisible());
}

TEST(MainWindow, TheMenusHoldThePreferenceWebAndHelpItems) {
  Program p;
  p.Start();
  QStringList help;
  for (QAction* a : p.window->findChild<QMenu*>("mnuHelp")->actions()) help << a->text();
  EXPECT_EQ(help, (QStringList{"How to Use the Trinkora Program (PDF)", "Trinkora Video...",
                               "Trinkora Web Site...", "About"}));
  for (const char* name : {"mnuBrowseBingImages", "mnuBrowseBingArt", "mnuMarbledPaper",
                           "mnuStainedGlass", "mnuFlickrBrowse", "mnuSaveGIF", "mnuColor3",
                           "mnuCutLineColor_5", "mnuFancyModel"})
    EXPECT_NE(p.window->findChild<QAction*>(name), nullptr) << name;
  // Ctrl+A belongs to the key handler: the item only names it, so one press toggles once.
  EXPECT_TRUE(p.window->findChild<QAction*>("mnuFancyModel")->shortcut().isEmpty());
  // The help document built with the program opens from the menu.
  ASSERT_TRUE(QFileInfo::exists(TRINKORA_HELP_PDF));
  p.window->findChild<QAction*>("mnuHelpPDF")->trigger();
  ASSERT_EQ(p.shell.opened.size(), 1u);
  EXPECT_EQ(p.shell.opened[0], QUrl::fromLocalFile(TRINKORA_HELP_PDF));
  EXPECT_TRUE(p.prompts.MessageTexts().isEmpty());
}

// With no program for PDF files the desktop's opener would start, fail out of sight and report
// success; each help item asks the desktop first. The document is there beside the program, so
// the item says what is missing, a PDF viewer, in the sheet commands' words.
TEST(MainWindow, AHelpItemWithNoProgramForTheHelpDocumentSaysNoPdfViewerWasFound) {
  Program p;
  p.Start();
  ASSERT_TRUE(QFileInfo::exists(TRINKORA_HELP_PDF));
  p.shell.hasDefault = false;
  p.shell.askedTypes.clear();
  // What a sheet sent to the viewer says on this desktop.
  Inside(p.window).AuthorDialog().RunDialog = [](AuthorDialog& dialog) {
    dialog.But(0)->click();
  };
  p.prompts.shown.clear();
  p.window->findChild<QAction*>("mnuPrintStd")->trigger();
  ASSERT_FALSE(p.prompts.shown.empty());
  const auto sheetSays = p.prompts.shown.back();
  ASSERT_EQ(sheetSays.title, "PDF Viewer not found.");
  for (const char* item : {"mnuHelpPDF", "mnuHelpVideos", "mnuHelpWebSite"}) {
    p.prompts.shown.clear();
    p.shell.askedTypes.clear();
    p.window->findChild<QAction*>(item)->trigger();
    ASSERT_EQ(p.prompts.shown.size(), 1u) << item;
    EXPECT_EQ(p.prompts.shown[0].text.toStdString(), sheetSays.text.toStdString()) << item;
    EXPECT_EQ(p.prompts.shown[0].title.toStdString(), sheetSays.title.toStdString()) << item;
    EXPECT_EQ(p.shell.askedTypes, std::vector<QString>{"application/pdf"}) << item;
  }
  EXPECT_TRUE(p.shell.opened.empty());
}

TEST(MainWindow, TheModelBackgroundColoursTheViewAtOnceAndSurvivesALoadAndTwoSaves) {
  Program p;
  p.Start();
  ASSERT_NE(Inside(p.window).Document(), nullptr);
  p.prompts.Color(QColor(10, 20, 200));
  p.window->findChild<QAction*>("mnuColor3")->trigger();
  EXPECT_EQ(Inside(p.window).Preview().Scene().ModelBackColor, 0x0A14C8);
  EXPECT_EQ(p.c().Pic->Frame().pixel(2, 2) | 0xFF000000u, qRgb(10, 20, 200));
  const QString path = Inside(p.window).Folders().OrnamentsFolder + "/Blue.orn";
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(path));

  Inside(p.window).Menus().mnuColor_Click(0);
  EXPECT_EQ(Inside(p.window).Preview().Scene().ModelBackColor, 0xFFFFFF);
  // The document keeps its background, so the change is one to save or give up.
  p.prompts.Text(path).Answer(desktop::Answer::Discard);
  p.window->mnuLoadOrnament_Click();
  EXPECT_EQ(Inside(p.window).Preview().Scene().ModelBackColor, 0x0A14C8);
  // The view took the document's colour, so the saves' snapshots give it back each time.
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(path));
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(path));
  EXPECT_EQ(Inside(p.window).Preview().Scene().ModelBackColor, 0x0A14C8);
}

TEST(MainWindow, TheCutLineColourOfALoadedDocumentCarriesTheMenusOneMark) {
  Program p;
  p.Start();
  p.window->findChild<QAction*>("mnuCutLineColor_3")->trigger();
  EXPECT_EQ(Inside(p.window).Document()->Settings().CutLineColorIndex(), 3);
  const QString path = Inside(p.window).Folders().OrnamentsFolder + "/Gray.orn";
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(path));
  p.window->findChild<QAction*>("mnuCutLineColor_0")->trigger();
  // The document keeps its cut-line colour, so the change is one to save or give up; the
  // load's own colour does not mark the loaded document changed.
  p.prompts.Text(path).Answer(desktop::Answer::Discard);
  p.window->mnuLoadOrnament_Click();
  EXPECT_EQ(Inside(p.window).Document()->Settings().CutLineColorIndex(), 3);
  EXPECT_FALSE(Inside(p.window).Document()->OrnamentChanged());
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(p.window->findChild<QAction*>(QString("mnuCutLineColor_%1").arg(i))->isChecked(),
              i == 3);
}

TEST(MainWindow, AnimatedGifCellsSwitchTheWindowToItsSmallSizeAndTheSpinToRecording) {
  Program p;
  p.Start();
  QAction* item = p.window->findChild<QAction*>("mnuSaveGIF");
  item->trigger();
  EXPECT_TRUE(Inside(p.window).Preview().Spin().GifCellMode);
  EXPECT_EQ(p.window->frameGeometry().size(), QSize(480, 360));
  ASSERT_EQ(p.prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(p.prompts.MessageTexts()[0].contains(
      QDir::toNativeSeparators(Inside(p.window).Folders().CellsFolder) + " folder."));
  item->trigger();
  EXPECT_FALSE(Inside(p.window).Preview().Spin().GifCellMode);
}

TEST(MainWindow, TheDeveloperSetUpShowsTheDiagnosticLists) {
  Program p;
  ASSERT_TRUE(p.window->Form_Load({"/opt/trinkora/TrinkoraDev"}));
  p.window->show();
  p.window->StartStuff_Timer();
  QApplication::processEvents();
  EXPECT_FALSE(p.c().DumpInfoRaft->isHidden());
  ASSERT_GE(p.c().List[0]->count(), 5);
  EXPECT_EQ(p.c().List[0]->item(3)->text(), "*  1   False      0    0     0    0");
  EXPECT_EQ(p.c().List[2]->count(), 27);
  ExpectLaidOut(*p.window);
}

}  // namespace
}  // namespace trinkora
