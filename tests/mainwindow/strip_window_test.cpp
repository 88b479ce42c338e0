// The thumbnail strip's scroll bar in the real window offscreen, driven as a user drives it:
// clicks on its arrows and groove and turns of the wheel over it, with seven thumbnails at
// the window sizes where five and where one of them show at once, made by the command bar and
// then opened from a saved document.

#include "layout/scroll_bar_input.h"
#include "mainwindow/layout/strip_scroll_bar.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "test_home.h"
#include "window_mouse.h"
#include "window_program.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>

#include <functional>

namespace trinkora {
namespace {

using testing::Program;
using testing::TestPath;

void ChooseWindowSize(Program& p, const char* item) {
  p.window->findChild<QAction*>(item)->trigger();
  QApplication::processEvents();
}

// Switches the advanced controls on and adds pictures by the command bar until the strip
// holds count thumbnails.
void FillStrip(Program& p, int count) {
  p.window->findChild<QAction*>("mnuFancyModel")->trigger();
  ASSERT_TRUE(Inside(p.window).Document()->Settings().ShowAdvancedControls());
  QLabel* add = p.window->findChild<QLabel*>("PicButB0");
  ASSERT_NE(add, nullptr);
  for (int i = Inside(p.window).Strip().ThumbCount(); i < count; ++i) {
    QImage picture(60 + 4 * i, 45, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(40 * i, 200, 220));
    const QString path = TestPath(QStringLiteral("strip%1.png").arg(i));
    ASSERT_TRUE(picture.save(path, "PNG"));
    p.prompts.Text(path);
    testing::Mouse(add, QEvent::MouseButtonPress, {5, 5});
    testing::Mouse(add, QEvent::MouseButtonRelease, {5, 5});
  }
  ASSERT_EQ(Inside(p.window).Strip().ThumbCount(), count);
}

// Where thumbnail i's left edge lies in the strip panel.
int ThumbLeft(const ThumbnailStrip& strip, int i) {
  return strip.Thumb(i)->mapTo(strip.PicRaft(), QPoint(0, 0)).x();
}

// Thumbnail i lies whole between the strip's end blocks.
bool ThumbShows(const ThumbnailStrip& strip, int i) {
  const int left = ThumbLeft(strip, i);
  return left >= strip.PicBlock(0)->geometry().right() + 1 &&
         left + strip.Thumb(i)->width() <= strip.PicBlock(1)->x();
}

// Every way of moving the bar moves the thumbnails as the bar moves: the right arrow, the
// groove right of the handle and the wheel turned down show later thumbnails; the left arrow,
// the groove left of the handle and the wheel turned up earlier ones; the right arrow alone
// reaches the last thumbnail and the left arrow brings back the first.
void ExpectTheBarMovesTheThumbnails(const ThumbnailStrip& strip) {
  using namespace testing;
  StripScrollBar* bar = strip.SliderScroll();
  ASSERT_TRUE(bar->isVisible());
  ASSERT_TRUE(bar->isEnabled());
  const int count = strip.ThumbCount();
  EXPECT_EQ(bar->StripMinimum(), 18);
  EXPECT_EQ(bar->StripMaximum(),
            strip.ThumbsVisible() * strip.ThumbPitch() - strip.PicSlider()->width());

  struct Way {
    const char* name;
    std::function<void()> move;
    bool later;
  } ways[] = {
      {"right arrow", [&] { ClickBarPart(bar, QStyle::SC_ScrollBarAddLine); }, true},
      {"left arrow", [&] { ClickBarPart(bar, QStyle::SC_ScrollBarSubLine); }, false},
      {"groove right of the handle", [&] { ClickBarPart(bar, QStyle::SC_ScrollBarAddPage); }, true},
      {"groove left of the handle", [&] { ClickBarPart(bar, QStyle::SC_ScrollBarSubPage); }, false},
      {"wheel down", [&] { WheelOverBar(bar, true); }, true},
      {"wheel up", [&] { WheelOverBar(bar, false); }, false},
  };
  for (const Way& way : ways) {
    // From the middle of the strip, with room to move either way.
    bar->SetStripValue((bar->StripMinimum() + bar->StripMaximum()) / 2);
    const int before = ThumbLeft(strip, 1);
    way.move();
    QApplication::processEvents();
    if (way.later)
      EXPECT_LT(ThumbLeft(strip, 1), before) << way.name;
    else
      EXPECT_GT(ThumbLeft(strip, 1), before) << way.name;
  }

  bar->SetStripValue(bar->StripMinimum());
  ASSERT_TRUE(ThumbShows(strip, 1));
  for (int i = 0; i < 20 && !ThumbShows(strip, count); ++i)
    ClickBarPart(bar, QStyle::SC_ScrollBarAddLine);
  EXPECT_TRUE(ThumbShows(strip, count));
  for (int i = 0; i < 20 && !ThumbShows(strip, 1); ++i)
    ClickBarPart(bar, QStyle::SC_ScrollBarSubLine);
  EXPECT_TRUE(ThumbShows(strip, 1));
}

TEST(StripWindow, EveryWayOfMovingTheScrollBarShowsLaterThumbnailsToTheRight) {
  Program p;
  p.Start();
  FillStrip(p, 7);
  for (const char* size : {"mnu800x600", "mnu480x360"}) {
    SCOPED_TRACE(size);
    ChooseWindowSize(p, size);
    ExpectTheBarMovesTheThumbnails(Inside(p.window).Strip());
  }
  p.window->close();
}

// Right after a document of seven slices is opened on its first one, before any thumbnail was
// chosen, the bar spans the seven thumbnails and moves them; a document that fits leaves it
// switched off.
TEST(StripWindow, AfterALoadTheScrollBarSpansTheThumbnailsAndWorks) {
  Program p;
  p.Start();
  FillStrip(p, 7);
  ChooseWindowSize(p, "mnu800x600");
  // The first thumbnail chosen, so the document opens on it and scrolls nowhere.
  QLabel* first = Inside(p.window).Strip().Thumb(1);
  testing::Mouse(first, QEvent::MouseButtonPress, {10, 10});
  testing::Mouse(first, QEvent::MouseButtonRelease, {10, 10});
  ASSERT_EQ(Inside(p.window).Strip().CurrentThumb(), 1);
  const QString seven = Inside(p.window).Folders().OrnamentsFolder + "/Seven.orn";
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(seven));
  // Another document in between, with one slice.
  const QString one = TestPath("one.png");
  QImage picture(80, 60, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(one, "PNG"));
  ASSERT_TRUE(Inside(p.window).Document()->LoadPictureAsNewOrnament(one));
  const QString single = Inside(p.window).Folders().OrnamentsFolder + "/Single.orn";
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(single));
  const ThumbnailStrip& strip = Inside(p.window).Strip();
  EXPECT_FALSE(strip.SliderScroll()->isEnabled());

  for (const char* size : {"mnu800x600", "mnu480x360"}) {
    SCOPED_TRACE(size);
    ChooseWindowSize(p, size);
    p.prompts.Text(seven);
    p.window->findChild<QAction*>("mnuLoadOrnament")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(strip.ThumbCount(), 7);
    ASSERT_EQ(strip.CurrentThumb(), 1);
    EXPECT_TRUE(ThumbShows(strip, 1));
    ExpectTheBarMovesTheThumbnails(strip);

    p.prompts.Text(single);
    p.window->findChild<QAction*>("mnuLoadOrnament")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(strip.ThumbCount(), 1);
    EXPECT_FALSE(strip.SliderScroll()->isEnabled());
  }
  p.window->close();
}

}  // namespace
}  // namespace trinkora
