// Resize -> layout -> device reset after the pause -> light and one frame.

#include "mainwindow/layout/window_resizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_timer.h"

namespace trinkora {
namespace {

using testing::FakeTimer;

class WindowResizerTest : public ::testing::Test {
 protected:
  // The calls are bound in the order of WindowResizerCalls' members: layout, device reset, light
  // and frame, then the starting-up and unloading queries. The reset entry logs the view width
  // from the last layout, so the log shows the size the device was reset at.
  WindowResizerTest()
      : resizer(finishResize, settle,
                WindowResizerCalls{[this] {
                                     log.push_back("layout");
                                     LayOut(true);
                                   },
                                   [this] { log.push_back("reset " + std::to_string(viewWidth)); },
                                   [this] { log.push_back("light+frame"); },
                                   [this] { return startingUp; }, [this] { return unloading; }}) {}

  // The window's layout at the present size: a full layout after a resize, a partial one
  // from the slice rotation.
  void LayOut(bool redraw) {
    LayoutInput in;
    in.ClientWidth = clientWidth;
    in.ClientHeight = 600;
    in.Redraw = redraw;
    in.state.RotatedPicWidth = in.state.RotatedPicHeight = 1;
    const LayoutResult r = LayoutScreen(in);
    // The logged width is Pic's: 494 at 800 wide and 390 at 641.
    if (r.Pic) viewWidth = static_cast<int>(*r.Pic->width);
    // The layout's timer request goes back to the resizer, as FinishResize does in the screen
    // layout test.
    resizer.Apply(r.FinishResize);
  }

  FakeTimer finishResize, settle;
  std::vector<std::string> log;
  bool startingUp = false, unloading = false;
  double clientWidth = 800;
  int viewWidth = 0;
  // Declared after the timers, so it is constructed once they exist.
  WindowResizer resizer;
};

TEST_F(WindowResizerTest, ResizeResetsTheDeviceAfterThePause) {
  resizer.Form_Resize(false);
  EXPECT_TRUE(finishResize.active);
  EXPECT_EQ(finishResize.interval, 300);
  EXPECT_EQ(log, (std::vector<std::string>{"layout"}));
  ASSERT_TRUE(finishResize.Tick());
  EXPECT_EQ(log.back(), "reset 494");
  EXPECT_FALSE(finishResize.active);
  EXPECT_EQ(settle.interval, 250);
  ASSERT_TRUE(settle.Tick());
  EXPECT_EQ(log, (std::vector<std::string>{"layout", "reset 494", "light+frame"}));
}

TEST_F(WindowResizerTest, ResizesInQuickSuccessionResetOnceAtTheLastSize) {
  resizer.Form_Resize(false);
  clientWidth = 641;
  resizer.Form_Resize(false);
  // Both resizes start the timer, but only one tick fires, and the reset uses the last width, 390.
  EXPECT_EQ(finishResize.starts, 2);
  ASSERT_TRUE(finishResize.Tick());
  EXPECT_FALSE(finishResize.Tick());
  EXPECT_EQ(log, (std::vector<std::string>{"layout", "layout", "reset 390"}));
}

TEST_F(WindowResizerTest, PartialLayoutBeforeTheTickKeepsThePendingReset) {
  resizer.Form_Resize(false);
  LayOut(false);  // the slice rotation lays out the editor within the 300 ms
  EXPECT_TRUE(resizer.ResetPending());
  ASSERT_TRUE(finishResize.Tick());
  EXPECT_EQ(log.back(), "reset 494");
}

TEST_F(WindowResizerTest, NoLayoutWhileMinimisedOrStartingUp) {
  resizer.Form_Resize(true);
  startingUp = true;
  resizer.Form_Resize(false);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(finishResize.active);
}

TEST_F(WindowResizerTest, ShutDownStopsTheSequence) {
  resizer.Form_Resize(false);
  unloading = true;
  // Unloading at the tick suppresses the device reset; only the resize's layout is logged.
  finishResize.Tick();
  EXPECT_EQ(log, (std::vector<std::string>{"layout"}));

  // Shut-down begun during the pause: the device was reset but nothing is drawn.
  unloading = false;
  resizer.Form_Resize(false);
  finishResize.Tick();
  unloading = true;
  // Unloading before the settle tick suppresses light and frame, so the reset is the last entry.
  settle.Tick();
  EXPECT_EQ(log.back(), "reset 494");
}

}  // namespace
}  // namespace trinkora
