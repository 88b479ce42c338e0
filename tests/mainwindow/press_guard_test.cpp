// Every press a user can make resolves to its command's row of the window's table, and that
// row's guard decides it: made during a busy spell and arriving afterwards (the queued-input
// filter) or handled while the busy state holds (the runner). The presses that carry a
// position (the 3D view, the editor's views, the face map) and the thumbnails are commands too.

#include "session/busy_state.h"
#include "editing/editor_view.h"
#include "editing/slice_editor.h"
#include "mainwindow/layout/icon_pair.h"
#include "mainwindow/queued_input_filter.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "preview/face_map.h"
#include "preview/face_map_widget.h"
#include "preview/ornament_preview.h"
#include "preview/preview_widget.h"
#include "test_home.h"
#include "window_mouse.h"
#include "window_program.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>

#include <vector>

namespace trinkora {
namespace {

using testing::Program;
using C = WindowCommand;

// The mouse presses that reached a widget.
class Presses final : public QObject {
 public:
  explicit Presses(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) ++count;
    return false;
  }
};

void StampedClick(QWidget* widget, std::uint32_t stamp) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    event.setTimestamp(stamp);
    QApplication::sendEvent(widget, &event);
  }
}

// The filter on its own, over targets marked with commands of each guard: a click made during
// a spell on a command that runs while busy acts when it arrives; on one refused while busy,
// on one refused only after a spell and on no command at all it is refused with one beep. A
// widget inside a marked one runs that one's command.
TEST(QueuedInputFilter, APressMadeWhileBusyIsDecidedByItsTargetsRow) {
  testing::FakeClock clock;
  BusyState busy;
  testing::ScriptedPrompts prompts;
  const int& beeps = prompts.beeps;
  QWidget window;
  // On the application, as the window has it: it judges before any widget's own filter.
  QueuedInputFilter filter(&window, clock, busy, prompts);
  QApplication::instance()->installEventFilter(&filter);
  struct Case {
    WindowCommand command;
    bool refused;
  };
  const std::vector<Case> cases = {{C::NewDirLab, false},
                                   {C::RotateSet, true},
                                   {C::SelectThumb, true},
                                   {C::DumpToPDF, false},
                                   {C::None, true}};
  std::vector<QWidget*> targets;
  for (const Case& c : cases) {
    auto* panel = new QWidget(&window);
    if (c.command != C::None) MarkPressTarget(*panel, c.command);
    targets.push_back(new QWidget(panel));  // the press lands on a child of the marked panel
    EXPECT_EQ(PressCommandOf(targets.back()), c.command);
    EXPECT_EQ(RefusesPressMadeWhileBusy(c.command), c.refused);
  }

  busy.IamWorkingHere(true);
  filter.BusyChanged(true);
  clock.Advance(0.004);
  const std::uint32_t during = InputStamp(clock);
  clock.Advance(0.004);
  busy.IamWorkingHere(false);
  filter.BusyChanged(false);
  clock.Advance(0.002);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(static_cast<int>(cases[i].command));
    Presses reached(targets[i]);
    const int before = beeps;
    StampedClick(targets[i], during);
    EXPECT_EQ(reached.count, cases[i].refused ? 0 : 1);
    EXPECT_EQ(beeps, before + (cases[i].refused ? 1 : 0));
    // Made after the spell, every click acts.
    StampedClick(targets[i], InputStamp(clock));
    EXPECT_EQ(reached.count, cases[i].refused ? 1 : 2);
    EXPECT_EQ(beeps, before + (cases[i].refused ? 1 : 0));
  }
}

// A key runs its Key row's command; a letter that needs Ctrl runs nothing without it.
TEST(CommandTable, AKeyResolvesToItsRow) {
  EXPECT_EQ(KeyCommand(Qt::Key_Delete, false), C::DeleteSlice);
  EXPECT_EQ(KeyCommand(Qt::Key_Up, false), C::NudgeUp);
  EXPECT_EQ(KeyCommand(Qt::Key_A, true), C::FancyModel);
  EXPECT_EQ(KeyCommand(Qt::Key_A, false), C::None);
  EXPECT_EQ(KeyCommand(Qt::Key_Tab, false), C::None);
  // Every key the busy state leaves live is still refused when typed during a spell: its
  // repeats would pile up in the queue.
  for (const CommandRow* row : RowsOf(CommandPlace::Key))
    EXPECT_TRUE(RefusesPressMadeWhileBusy(row->command)) << row->key;
}

// In the window every press target runs its row's command: the tool icons and the direction
// labels, the command bar's labels, the thumbnails, the face map, the 3D view and the editor's
// views; the bare window and the menu bar run none.
TEST(PressGuard, EveryPressTargetOfTheWindowRunsItsRowsCommand) {
  Program p;
  p.Start();
  for (const CommandRow* row : RowsOf(CommandPlace::Icon)) {
    for (int i = 0; i < row->count; ++i) {
      const QString name =
          QLatin1String(row->name) + (row->count == 1 ? QString() : QString::number(i));
      const QWidget* icon = p.window->findChild<QWidget*>(name);
      ASSERT_NE(icon, nullptr) << name.toStdString();
      EXPECT_EQ(PressCommandOf(icon), row->command) << name.toStdString();
    }
  }
  const auto labels = RowsOf(CommandPlace::CommandBar);
  for (std::size_t i = 0; i < labels.size(); ++i)
    EXPECT_EQ(PressCommandOf(p.window->findChild<QLabel*>(QStringLiteral("PicButB%1").arg(i))),
              labels[i]->command);
  EXPECT_EQ(PressCommandOf(Inside(p.window).Strip().Thumb(1)), C::SelectThumb);
  EXPECT_EQ(PressCommandOf(p.window->findChild<FaceMapWidget*>("Button_Pic")), C::FaceMap);
  EXPECT_EQ(PressCommandOf(p.c().Pic), C::ModelView);
  EXPECT_EQ(PressCommandOf(p.c().rotPic), C::EditorView);
  EXPECT_EQ(PressCommandOf(p.c().DisplayPic), C::EditorView);
  EXPECT_EQ(PressCommandOf(p.window->centralWidget()), C::None);
  EXPECT_EQ(PressCommandOf(p.window->menuBar()), C::None);
  p.window->close();
}

// A direction runs while busy: one clicked during a spell turns the slice when it arrives,
// with no beep, while a click on the direction icon made in the same spell is refused.
TEST(PressGuard, ADirectionClickedDuringASpellTurnsWhenItArrives) {
  Program p(testing::kProgramClock);
  p.Start();
  p.window->RunCommand(C::RotateSet, 0);
  ASSERT_TRUE(p.c().DirRaft->isVisible());
  std::uint32_t during = 0;
  {
    BusyScope busy(Inside(p.window).Busy());
    p.clock.Advance(0.004);
    during = InputStamp(p.clock);
    p.clock.Advance(0.004);
  }
  StampedClick(p.c().NewDirLab[2], during);
  EXPECT_FLOAT_EQ(Inside(p.window).Slices().Slices[1].Rot, 90);
  EXPECT_EQ(p.prompts.beeps, 0);
  EXPECT_FALSE(p.c().DirRaft->isVisible()) << "a direction closes its panel";
  StampedClick(p.c().RotateSet, during);
  EXPECT_EQ(p.prompts.beeps, 1);
  EXPECT_FALSE(p.c().DirRaft->isVisible()) << "the refused click opens nothing";
  p.window->close();
}

// While the busy state holds, a press on the 3D view or on an editor view beeps once and
// starts nothing: no drag, no changed mark, and the moves and the release that follow change
// nothing. The face map stays live.
TEST(PressGuard, WhileBusyTheViewsRefuseTheirPressesAndTheFaceMapActs) {
  Program p;
  p.Start();
  SliceEditor& editor = *Inside(p.window).Editor();
  OrnamentPreview& preview = Inside(p.window).Preview();
  const SliceRecord before = Inside(p.window).Slices().Slices[1];
  const QString caption = p.window->windowTitle();
  {
    BusyScope busy(Inside(p.window).Busy());
    const QPointF middle(p.c().Pic->width() / 2.0, p.c().Pic->height() / 2.0);
    testing::Mouse(p.c().Pic, QEvent::MouseButtonPress, middle);
    EXPECT_EQ(p.prompts.beeps, 1);
    EXPECT_EQ(preview.Spin().DragButton, 0);
    EXPECT_EQ(p.window->windowTitle(), caption);
    testing::Mouse(p.c().Pic, QEvent::MouseButtonRelease, middle);

    const QPointF at(p.c().rotPic->width() / 2.0, p.c().rotPic->height() / 2.0);
    testing::Mouse(p.c().rotPic, QEvent::MouseButtonPress, at);
    EXPECT_EQ(p.prompts.beeps, 2);
    EXPECT_FALSE(editor.TriangleDragActive);
  }
  const QPointF at(p.c().rotPic->width() / 2.0, p.c().rotPic->height() / 2.0);
  QMouseEvent drag(QEvent::MouseMove, at + QPointF(15, 9), p.c().rotPic->mapToGlobal(at),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(p.c().rotPic, &drag);
  testing::Mouse(p.c().rotPic, QEvent::MouseButtonRelease, at + QPointF(15, 9));
  const SliceRecord& after = Inside(p.window).Slices().Slices[1];
  EXPECT_FLOAT_EQ(after.X, before.X);
  EXPECT_FLOAT_EQ(after.Y, before.Y);
  EXPECT_FALSE(Inside(p.window).Document()->OrnamentChanged());
  EXPECT_EQ(p.prompts.beeps, 2);

  {
    BusyScope busy(Inside(p.window).Busy());
    auto* map = p.window->findChild<FaceMapWidget*>("Button_Pic");
    testing::Mouse(map, QEvent::MouseButtonPress, QPointF(FaceMapEntryOfCode(1)->mark));
    EXPECT_TRUE(preview.RotateToSquareTimer().isActive()) << "the map turns the model";
    EXPECT_EQ(p.prompts.beeps, 2);
  }
  p.window->close();
}

// The spin loop's own stop at the end of a recording is a press of the spin icon: the window
// runs it as that icon's command, refused with a beep while busy (the spin goes on).
TEST(PressGuard, TheSpinLoopsOwnStopIsTheSpinIconsCommand) {
  Program p;
  p.Start();
  OrnamentPreview& preview = Inside(p.window).Preview();
  p.window->RunCommand(C::SpinIcon, 0);
  preview.StartShowPolyRunning_Timer();
  ASSERT_TRUE(preview.LoopActive());
  {
    BusyScope busy(Inside(p.window).Busy());
    Inside(p.window).Host().PressSpinIcon(1);
    EXPECT_EQ(p.prompts.beeps, 1);
    EXPECT_TRUE(preview.Spin().RenderLoopRunning);
  }
  Inside(p.window).Host().PressSpinIcon(1);
  preview.ShowPolyPass();
  EXPECT_FALSE(preview.LoopActive());
  EXPECT_EQ(p.c().SpinIcon->State(), 0);
  EXPECT_EQ(p.prompts.beeps, 1);
  p.window->close();
}

}  // namespace
}  // namespace trinkora
