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
  // As the window's close handler does: the shut-down runs when the gate lets it.
  QuitGate gate{[this] { return busy; }, [this] { return window.isVisible(); },
                [this] {
                  if (!gate.Hold()) ++shutDowns;
                }};

  void RunEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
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
    QTimer::singleShot(20, &g.window, [&] { held = g.gate.Hold(); });
    QTimer::singleShot(3000, &box, [&] { box.done(-1); });  // the test's own way out
    const int result = box.exec();
    EXPECT_TRUE(held);
    EXPECT_NE(result, -1) << "the held quit dismissed the box";
    EXPECT_TRUE(g.gate.Pending());
    g.RunEventsFor(100);
    EXPECT_EQ(g.shutDowns, 0) << "nothing runs before the work ends";
  }
  g.RunEventsFor(200);
  EXPECT_EQ(g.shutDowns, 1);
  EXPECT_FALSE(g.gate.Pending());
}

TEST(QuitGate, BeforeTheWindowShowsDialogsAreLeftToTheUser) {
  Gate g;  // hidden, as during the first stage of start-up
  QMessageBox box(QMessageBox::Question, "Load Last Ornament?", "Reload?",
                  QMessageBox::Yes | QMessageBox::No);
  QTimer::singleShot(20, &box, [&] { EXPECT_TRUE(g.gate.Hold()); });
  QTimer::singleShot(400, &box, [&] {
    EXPECT_TRUE(box.isVisible()) << "still waiting for the user";
    box.done(QMessageBox::Yes);
  });
  EXPECT_EQ(box.exec(), QMessageBox::Yes);
  g.RunEventsFor(200);
  EXPECT_EQ(g.shutDowns, 1);
}

TEST(QuitGate, BusyHoldsAndTheEndOfTheWorkRunsItOnce) {
  Gate g;
  g.window.show();
  g.busy = true;
  EXPECT_TRUE(g.gate.Hold());
  EXPECT_TRUE(g.gate.Hold());
  g.RunEventsFor(120);
  EXPECT_EQ(g.shutDowns, 0);
  g.busy = false;
  g.RunEventsFor(200);
  EXPECT_EQ(g.shutDowns, 1);
  EXPECT_FALSE(g.gate.Hold()) << "nothing in the way: the close runs at once";
}

}  // namespace
}  // namespace trinkora
