#include "common/angles.h"
#include "preview_fakes.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace trinkora::testing {
namespace {

struct SpinRig : PreviewRig {
  SpinRig() : PreviewRig(48) { EXPECT_TRUE(Start()); }

  // The spin button, then the starter timer firing.
  void StartSpin() {
    preview.SpinIcon_Click(0);
    EXPECT_TRUE(preview.Spin().StartShowPolyRunning.isActive());
    preview.StartShowPolyRunning_Timer();
  }
  // Loop passes every step seconds until the loop ends or limit passes ran.
  int RunPasses(double step, int limit) {
    int passes = 0;
    while (preview.LoopActive() && passes < limit) {
      clock.Advance(step);
      preview.ShowPolyPass();
      ++passes;
    }
    return passes;
  }
};

TEST(SpinLoop, FramesOnlyWhenMoreThanTheIntervalPassed) {
  SpinRig rig;
  const int start = rig.view.frames;
  rig.StartSpin();
  EXPECT_TRUE(rig.preview.Spin().RenderLoopRunning);
  EXPECT_EQ(rig.host.spinIcon, 1);
  EXPECT_EQ(rig.view.frames, start + 1);  // the first pass draws at once
  struct Step {
    double advance;
    int frames;
  } steps[] = {{0.020, 1}, {0.013, 1}, {0.001, 2}, {0.034, 3}, {0.010, 3}};
  for (const auto& s : steps) {
    rig.clock.Advance(s.advance);
    rig.preview.ShowPolyPass();
    EXPECT_EQ(rig.view.frames, start + s.frames) << s.advance;
  }
  // Each frame turns the model by 2.5 degrees.
  EXPECT_NEAR(rig.preview.Scene().Pieces[1].Rotation.y, 3 * DegToRad(2.5f), 1e-5f);
}

TEST(SpinLoop, SpinButtonStopsTheLoopAtItsNextPass) {
  SpinRig rig;
  const std::int32_t background = rig.preview.Scene().ModelBackColor;
  rig.StartSpin();
  rig.preview.SpinIcon_Click(1);
  EXPECT_FALSE(rig.preview.Spin().RenderLoopRunning);
  EXPECT_EQ(rig.preview.Scene().ModelBackColor, background);  // the model keeps its background
  EXPECT_TRUE(rig.preview.LoopActive());
  rig.clock.Advance(0.1);
  const int frames = rig.view.frames;
  rig.preview.ShowPolyPass();
  EXPECT_FALSE(rig.preview.LoopActive());
  EXPECT_EQ(rig.view.frames, frames);
  EXPECT_EQ(rig.host.spinIcon, 0);
  // Clicking again starts a new spin with the tilt settling again.
  rig.preview.SpinIcon_Click(0);
  EXPECT_TRUE(rig.preview.Spin().TiltSettling);
  rig.preview.StartShowPolyRunning_Timer();
  EXPECT_TRUE(rig.preview.LoopActive());
}

TEST(SpinLoop, SecondStartWhileRunningDoesNothing) {
  SpinRig rig;
  rig.StartSpin();
  const int frames = rig.view.frames;
  rig.preview.StartShowPolyRunning_Timer();
  EXPECT_EQ(rig.view.frames, frames);
  EXPECT_TRUE(rig.preview.LoopActive());
}

TEST(SpinLoop, StartRightAfterAStopKeepsTheLoopGoing) {
  SpinRig rig;
  rig.StartSpin();
  rig.preview.SpinIcon_Click(1);  // stop; the loop ends at its next pass
  rig.preview.SpinIcon_Click(0);  // and start again before that pass
  rig.preview.StartShowPolyRunning_Timer();
  EXPECT_EQ(rig.host.spinIcon, 1);
  const int frames = rig.view.frames;
  rig.RunPasses(0.05, 3);
  EXPECT_TRUE(rig.preview.LoopActive());
  EXPECT_EQ(rig.view.frames, frames + 3);
}

// The loop's own stop at the end of a recording is a press of the spin icon, made once through
// the host: refused (the window's guard refuses it while busy, window_test.cpp), the spin goes
// on and records no more cells.
TEST(SpinLoop, ARecordingThatEndsWhileBusyBeepsOnceAndSpinsOn) {
  SpinRig rig;
  const QString cells = TestPath(QStringLiteral("Cells"));
  rig.preview.SetCellsFolder(cells);
  rig.preview.SetGifCellMode(true);
  rig.StartSpin();
  rig.host.busy = true;
  EXPECT_EQ(rig.RunPasses(0.05, 60), 60);
  EXPECT_TRUE(rig.preview.LoopActive());
  EXPECT_EQ(rig.host.beeps, 1);
  EXPECT_EQ(rig.host.spinIconPresses, 1);
  EXPECT_EQ(rig.host.spinIcon, 1);
  EXPECT_EQ(QDir(cells).entryList(QDir::Files).size(), 18);
  rig.host.busy = false;
  rig.preview.SpinIcon_Click(1);
  rig.RunPasses(0.05, 5);
  EXPECT_FALSE(rig.preview.LoopActive());
  EXPECT_EQ(rig.host.beeps, 1);
}

TEST(SpinLoop, UpdateScreenDrawsNothingWhileTheLoopRuns) {
  SpinRig rig;
  rig.StartSpin();
  const int frames = rig.view.frames;
  rig.preview.UpdateScreen_Click();
  EXPECT_EQ(rig.view.frames, frames);
}

TEST(SpinLoop, RecordingWritesEighteenCellsAndStops) {
  SpinRig rig;
  const QString cells = TestPath(QStringLiteral("Cells"));
  rig.preview.SetCellsFolder(cells);
  WriteFile(QDir(cells).filePath(QStringLiteral("old.png")), "x");
  WriteFile(QDir(cells).filePath(QStringLiteral("keep/inner.png")), "x");
  const QString outside = WriteFile(TestPath(QStringLiteral("outside.txt")), "x");
  QFile::link(outside, QDir(cells).filePath(QStringLiteral("link.txt")));
  rig.preview.SetGifCellMode(true);
  rig.preview.SetOrnamentRotation({DegToRad(350.0f) - 2 * 3.1415926535f, 0, 0});  // -10 degrees
  rig.StartSpin();
  // The old files went (the link itself, not what it points to); the sub-folder stayed.
  EXPECT_FALSE(QFile::exists(QDir(cells).filePath(QStringLiteral("old.png"))));
  EXPECT_TRUE(QFile::exists(QDir(cells).filePath(QStringLiteral("keep/inner.png"))));
  EXPECT_TRUE(QFile::exists(outside));
  EXPECT_NEAR(rig.preview.Spin().SpinStepX, -DegToRad(2.5f), 1e-6f);
  EXPECT_NEAR(rig.preview.Spin().SpinStepY, DegToRad(5.0f), 1e-6f);
  rig.RunPasses(0.05, 100);
  EXPECT_FALSE(rig.preview.LoopActive());
  EXPECT_EQ(rig.preview.Spin().GifCellCount, 19);
  QStringList expected;
  for (int i = 1; i <= 18; ++i) expected << QStringLiteral("Cell%1.png").arg(i, 3, 10, QLatin1Char('0'));
  EXPECT_EQ(QDir(cells).entryList(QDir::Files, QDir::Name), expected);
  EXPECT_EQ(QImage(QDir(cells).filePath(QStringLiteral("Cell018.png"))).size(), QSize(48, 48));
  // The tilt of 350 degrees turned back by 2.5 degrees a frame.
  EXPECT_NEAR(RadToDeg(rig.preview.Scene().Pieces[1].Rotation.x), 350.0f - 19 * 2.5f, 1e-3f);

  // A redraw after the recording writes no cell and starts no spin.
  rig.preview.UpdateScreen_Click();
  EXPECT_EQ(QDir(cells).entryList(QDir::Files).size(), 18);
  EXPECT_FALSE(rig.preview.Spin().StartShowPolyRunning.isActive());
}

TEST(SpinLoop, SpinStartedFromTheViewWritesNoCells) {
  SpinRig rig;
  const QString cells = TestPath(QStringLiteral("Cells"));
  QDir().mkpath(cells);
  rig.preview.SetCellsFolder(cells);
  rig.preview.SetGifCellMode(true);
  rig.preview.BeginDrag(1);  // a press on the view arms the starter timer
  rig.preview.StartShowPolyRunning_Timer();
  rig.RunPasses(0.05, 30);
  EXPECT_TRUE(QDir(cells).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(rig.host.spinIcon, 1);
}

TEST(SpinLoop, CloseDuringASpinWaitsForTheLoopAndShutsDownOnce) {
  SpinRig rig;
  rig.StartSpin();
  ASSERT_TRUE(rig.preview.RenderLoopRunning());
  rig.preview.StopRenderLoopAndCloseAfter();
  EXPECT_EQ(rig.host.unloads, 0);
  rig.clock.Advance(0.05);
  rig.preview.ShowPolyPass();
  EXPECT_FALSE(rig.preview.LoopActive());
  EXPECT_EQ(rig.host.unloads, 1);
  // The second close request is the normal one: nothing waits for a loop.
  EXPECT_FALSE(rig.preview.RenderLoopRunning());
  rig.preview.StopRenderLoopAndCloseAfter();
  rig.preview.ShowPolyPass();
  EXPECT_EQ(rig.host.unloads, 1);
}

}  // namespace
}  // namespace trinkora::testing
