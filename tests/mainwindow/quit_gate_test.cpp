// A close that arrives during work is held, dismisses open dialogs once the window shows, and
// runs exactly once after the work.

#include "mainwindow/quit_gate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace trinkora {
namespace {

struct Gate {
  QWidget window;
  bool busy = false;
  int shutDowns = 0;
  int closes = 0;  // the close asked again: by the gate's retry or once the work is over
  // As the window's close handler does: the shut-down runs when the gate lets it.
  QuitGate gate{[this] { return busy; }, [this] { return window.isVisible(); },
                [this] {
                  ++closes;
                  if (!gate.Hold()) ++shutDowns;
                }};

  // Runs the events until done() (the deadline only keeps a broken gate from hanging the test).
  template <typename Done>
  bool RunEventsUntil(Done done) {
    QElapsedTimer deadline;
    deadline.start();
    while (!done() && deadline.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
  }
  // Until the gate has asked for the close again count more times.
  bool RunUntilRetried(int count = 1) {
    const int target = closes + count;
    return RunEventsUntil([&] { return closes >= target; });
  }
};

TEST(QuitGate, AQuitDuringAMessageBoxDismissesItAndRunsAfterTheWork) {
  Gate g;
  g.window.show();
  {
    QuitGate::Scope work(g.gate);
    QMessageBox box(QMessageBox::Warning, "Trinkora", "Something to say", QMessageBox::Ok,
                    &g.window);
    bool held = false;
    QTimer::singleShot(0, &g.window, [&] { held = g.gate.Hold(); });
    QTimer::singleShot(3000, &box, [&] { box.done(-1); });  // the test's own way out
    const int result = box.exec();
    EXPECT_TRUE(held);
    EXPECT_NE(result, -1) << "the held quit dismissed the box";
    EXPECT_TRUE(g.gate.Pending());
    ASSERT_TRUE(g.RunUntilRetried());
    EXPECT_EQ(g.shutDowns, 0) << "nothing runs before the work ends";
  }
  ASSERT_TRUE(g.RunEventsUntil([&] { return g.shutDowns > 0; }));
  QApplication::processEvents();  // nothing is left to run a second one
  EXPECT_EQ(g.shutDowns, 1);
  EXPECT_FALSE(g.gate.Pending());
}

TEST(QuitGate, BeforeTheWindowShowsDialogsAreLeftToTheUser) {
  Gate g;  // hidden, as during the first stage of start-up
  QMessageBox box(QMessageBox::Question, "Load Last Ornament?", "Reload?",
                  QMessageBox::Yes | QMessageBox::No);
  QTimer::singleShot(0, &box, [&] {
    EXPECT_TRUE(g.gate.Hold());
    // The gate retries while the box waits for the user; the user answers after two retries.
    EXPECT_TRUE(g.RunUntilRetried(2));
    EXPECT_TRUE(box.isVisible()) << "still waiting for the user";
    box.done(QMessageBox::Yes);
  });
  EXPECT_EQ(box.exec(), QMessageBox::Yes);
  ASSERT_TRUE(g.RunEventsUntil([&] { return g.shutDowns > 0; }));
  EXPECT_EQ(g.shutDowns, 1);
}

TEST(QuitGate, BusyHoldsAndTheEndOfTheWorkRunsItOnce) {
  Gate g;
  g.window.show();
  g.busy = true;
  EXPECT_TRUE(g.gate.Hold());
  EXPECT_TRUE(g.gate.Hold());
  ASSERT_TRUE(g.RunUntilRetried(2));
  EXPECT_EQ(g.shutDowns, 0);
  g.busy = false;
  ASSERT_TRUE(g.RunEventsUntil([&] { return g.shutDowns > 0; }));
  EXPECT_EQ(g.shutDowns, 1);
  EXPECT_FALSE(g.gate.Hold()) << "nothing in the way: the close runs at once";
}

}  // namespace
}  // namespace trinkora
