// Input made while the program was busy, arriving after the busy spell, in the real window
// offscreen: a click is refused as a whole with one beep (press, release, double click and the
// drag it starts) on every kind of press target, a key held through the spell is refused with
// its repeats, and the next click or key made after the spell acts.

#include "session/busy_state.h"
#include "editing/editor_view.h"
#include "document/document_files.h"
#include "mainwindow/layout/icon_pair.h"
#include "mainwindow/queued_input_filter.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "preview/face_map.h"
#include "preview/face_map_widget.h"
#include "preview/ornament_preview.h"
#include "preview/preview_widget.h"
#include "test_home.h"
#include "window_program.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace trinkora {
namespace {

using testing::Program;
using testing::TestPath;

// Runs a busy spell of a few milliseconds on the program's clock and returns a time stamp from
// inside it: input the user makes then waits in the window system's queue and arrives after
// the spell, as the events sent afterwards do.
std::uint32_t StampInsideASpell(Program& p) {
  BusyScope busy(Inside(p.window).Busy());
  p.clock.Advance(0.003);
  const std::uint32_t during = InputStamp(p.clock);
  p.clock.Advance(0.003);
  return during;
}

// A stamp after every spell so far.
std::uint32_t StampNow(Program& p) {
  p.clock.Advance(0.002);
  return InputStamp(p.clock);
}

// One mouse event with the left button as the window system delivers it, stamped.
void Send(QWidget* widget, QEvent::Type type, QPointF at, std::uint32_t stamp,
          Qt::MouseButtons held = Qt::NoButton) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  event.setTimestamp(stamp);
  QApplication::sendEvent(widget, &event);
}

void Tap(QWidget* widget, QPointF at, std::uint32_t stamp) {
  Send(widget, QEvent::MouseButtonPress, at, stamp, Qt::LeftButton);
  Send(widget, QEvent::MouseButtonRelease, at, stamp);
}

// A double click as Qt hands it to a widget: press, release, double click, release; the
// second click stamped second.
void DoubleTap(QWidget* widget, QPointF at, std::uint32_t first, std::uint32_t second) {
  Tap(widget, at, first);
  Send(widget, QEvent::MouseButtonDblClick, at, second, Qt::LeftButton);
  Send(widget, QEvent::MouseButtonRelease, at, second);
}

// The mouse events that reached a widget.
class Reached final : public QObject {
 public:
  explicit Reached(QWidget* widget) { widget->installEventFilter(this); }
  std::vector<QEvent::Type> events;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        events.push_back(event->type());
        break;
      default:
        break;
    }
    return false;
  }
};

// The faces' slices.
std::string Faces(const Program& p) {
  std::ostringstream s;
  for (int f = 0; f < 24; ++f)
    s << Inside(p.window).Preview().Model().TextureInfo[static_cast<std::size_t>(f)] << ' ';
  return s.str();
}

// What a refused click must leave as it was: the slices with their placement, the thumbnails'
// order and the current one, the faces, the changed mark, the caption, the questions asked,
// the direction icon and panel, and the model's turn.
std::string State(const Program& p) {
  const auto in = Inside(p.window);
  const SliceTable& table = in.Slices();
  std::ostringstream s;
  s << "slices " << table.SliceCount << " current " << table.CurrentSlice << ':';
  for (int n = 1; n <= table.SliceCount; ++n) {
    const SliceRecord& r = *table.Slice(n);
    s << ' ' << r.X << ',' << r.Y << ',' << r.Rot << ',' << r.Deleted;
  }
  s << " thumbs";
  for (int i = 1; i <= in.Strip().ThumbCount(); ++i) s << ' ' << in.Strip().Thumb2Slice(i);
  s << " current " << in.Strip().CurrentThumb() << " faces " << Faces(p) << " changed "
    << in.Document()->OrnamentChanged() << " caption " << p.window->windowTitle().toStdString()
    << " prompts " << p.prompts.shown.size() << " direction " << p.c().RotateSet->State()
    << p.c().DirRaft->isVisible() << " turn " << in.Preview().RotateToSquareTimer().isActive();
  return s.str();
}

// Advanced controls on (face assignment too) and a second slice, current, added through the
// command bar; a picture on the clipboard for "Add Pic Paste".
void TwoSlices(Program& p) {
  p.Start();
  p.window->findChild<QAction*>("mnuFancyModel")->trigger();
  ASSERT_TRUE(Inside(p.window).Document()->Settings().FaceAssignMode());
  QImage picture(160, 120, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const QString path = TestPath(QStringLiteral("second.png"));
  ASSERT_TRUE(picture.save(path, "PNG"));
  p.prompts.Text(path);
  QLabel* add = p.window->findChild<QLabel*>("PicButB0");
  ASSERT_NE(add, nullptr);
  Tap(add, {5, 5}, StampNow(p));
  ASSERT_EQ(Inside(p.window).Strip().ThumbCount(), 2);
  ASSERT_EQ(Inside(p.window).Strip().CurrentThumb(), 2);
  picture.fill(Qt::darkMagenta);
  p.clipboard.image = picture;
}

// Where the click lands on a target.
QPointF Corner(const QWidget*) { return {5, 5}; }
QPointF Middle(const QWidget* widget) { return {widget->width() / 2.0, widget->height() / 2.0}; }
QPointF MapMark(const QWidget*) { return QPointF(FaceMapEntryOfCode(1)->mark); }
QPointF OverAFace(const QWidget* view) {  // a little above the middle
  return {view->width() / 2.0 + 1, view->height() / 2.0 - view->height() / 8.0};
}

struct Target {
  const char* id;  // the test's name
  const char* name;
  QWidget* (*widget)(const Program&);
  QPointF (*at)(const QWidget*);
  bool asks = false;  // a click on it asks a question (answered No)
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

QWidget* Label(const Program& p, int i) {
  return p.window->findChild<QLabel*>(QStringLiteral("PicButB%1").arg(i));
}

// Every kind of press target: the command bar's labels that act on the release, a tool icon,
// a thumbnail, the face map, the 3D view and the editor's two views.
const Target kTargets[] = {
    {"DeleteLabel", "Delete", [](const Program& p) { return Label(p, 7); }, Corner, true},
    {"MoveRightLabel", "Move>", [](const Program& p) { return Label(p, 8); }, Corner},
    {"MoveLeftLabel", "Move<", [](const Program& p) { return Label(p, 9); }, Corner},
    {"AddPicPasteLabel", "Add Pic Paste", [](const Program& p) { return Label(p, 1); }, Corner},
    {"DirectionIcon", "direction icon",
     [](const Program& p) -> QWidget* { return p.c().RotateSet; }, Middle},
    {"Thumbnail", "thumbnail",
     [](const Program& p) -> QWidget* { return Inside(p.window).Strip().Thumb(1); }, Middle},
    {"FaceMap", "face map",
     [](const Program& p) -> QWidget* { return p.window->findChild<FaceMapWidget*>("Button_Pic"); },
     MapMark},
    {"ModelView", "3D view", [](const Program& p) -> QWidget* { return p.c().Pic; }, OverAFace},
    {"TriangleView", "triangle view", [](const Program& p) -> QWidget* { return p.c().rotPic; },
     Middle},
    {"ZoomedView", "zoomed view", [](const Program& p) -> QWidget* { return p.c().DisplayPic; },
     Middle},
};

// On every kind of press target: a tap, a double click and a drag whose press was made in a
// busy spell are each refused whole, with one beep, and leave everything as it was; a double
// click whose first click was made in the spell and its second afterwards gives the target
// the second as the plain click it is (no double click: no face is assigned); a click made
// after the spell reaches the target whole, with no beep.
class BusyClick : public ::testing::TestWithParam<Target> {};

TEST_P(BusyClick, IsRefusedWholeAndTheNextClickActs) {
  const Target& target = GetParam();
  Program p(testing::kProgramClock);
  TwoSlices(p);
  QWidget* widget = target.widget(p);
  ASSERT_NE(widget, nullptr);
  const QPointF at = target.at(widget);
  const QPointF away = at + QPointF(7, 5);
  Reached reached(widget);
  const std::string before = State(p);
  const std::string faces = Faces(p);

  Tap(widget, at, StampInsideASpell(p));
  EXPECT_EQ(p.prompts.beeps, 1);
  EXPECT_TRUE(reached.events.empty());
  EXPECT_EQ(State(p), before) << "tap";

  const std::uint32_t inside = StampInsideASpell(p);
  DoubleTap(widget, at, inside, inside);
  EXPECT_EQ(p.prompts.beeps, 2);
  EXPECT_TRUE(reached.events.empty());
  EXPECT_EQ(State(p), before) << "double click";

  // The button held down past the spell: the drag and the release come afterwards.
  Send(widget, QEvent::MouseButtonPress, at, StampInsideASpell(p), Qt::LeftButton);
  Send(widget, QEvent::MouseMove, away, StampNow(p), Qt::LeftButton);
  Send(widget, QEvent::MouseMove, at, StampNow(p), Qt::LeftButton);
  Send(widget, QEvent::MouseButtonRelease, at, StampNow(p));
  EXPECT_EQ(p.prompts.beeps, 3);
  EXPECT_TRUE(reached.events.empty());
  EXPECT_EQ(State(p), before) << "drag";

  if (target.asks) p.prompts.Answer(desktop::Answer::No);
  const std::uint32_t during = StampInsideASpell(p);
  DoubleTap(widget, at, during, StampNow(p));
  EXPECT_EQ(p.prompts.beeps, 4);
  EXPECT_EQ(reached.events,
            (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
  EXPECT_EQ(Faces(p), faces) << "no double click assigns a face";

  reached.events.clear();
  if (target.asks) p.prompts.Answer(desktop::Answer::No);
  Tap(widget, at, StampNow(p));
  EXPECT_EQ(p.prompts.beeps, 4);
  EXPECT_EQ(reached.events,
            (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
  EXPECT_TRUE(p.prompts.ScriptUsedUp());
  p.window->close();
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfTarget, BusyClick, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.id);
                         });

// One key event as the window system delivers it to the window, stamped.
void Key(Program& p, QEvent::Type type, int key, std::uint32_t stamp, bool repeat = false) {
  QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
  event.setTimestamp(stamp);
  QApplication::sendEvent(p.window.get(), &event);
}

// Keys: Delete typed in the spell asks nothing; an arrow held down through the spell beeps
// once and its repeats, also those that come after the spell, nudge nothing; the next press
// of the arrow, made after the spell, nudges.
TEST(BusyInput, AKeyHeldThroughASpellIsRefusedWithItsRepeats) {
  Program p(testing::kProgramClock);
  TwoSlices(p);
  const std::string before = State(p);
  const std::uint32_t typed = StampInsideASpell(p);
  Key(p, QEvent::KeyPress, Qt::Key_Delete, typed);
  Key(p, QEvent::KeyRelease, Qt::Key_Delete, typed);
  EXPECT_EQ(p.prompts.beeps, 1);

  const std::uint32_t held = StampInsideASpell(p);
  Key(p, QEvent::KeyPress, Qt::Key_Up, held);
  for (const std::uint32_t stamp : {held, held, StampNow(p), StampNow(p)}) {
    Key(p, QEvent::KeyRelease, Qt::Key_Up, stamp, true);
    Key(p, QEvent::KeyPress, Qt::Key_Up, stamp, true);
  }
  Key(p, QEvent::KeyRelease, Qt::Key_Up, StampNow(p));
  EXPECT_EQ(p.prompts.beeps, 2);
  EXPECT_EQ(State(p), before);

  const float y = Inside(p.window).Slices().Slice(2)->Y;
  Key(p, QEvent::KeyPress, Qt::Key_Up, StampNow(p));
  Key(p, QEvent::KeyRelease, Qt::Key_Up, StampNow(p));
  EXPECT_NE(Inside(p.window).Slices().Slice(2)->Y, y);
  EXPECT_EQ(p.prompts.beeps, 2);
  p.window->close();
}

// An arrow held down from before a spell: its repeats made during the spell pile up in the
// queue and are dropped when they arrive, without a beep; the key stays live, so its repeats
// made after the spell nudge again.
TEST(BusyInput, RepeatsOfAKeyHeldSinceBeforeASpellAreDroppedSilently) {
  Program p(testing::kProgramClock);
  TwoSlices(p);
  const float y0 = Inside(p.window).Slices().Slice(2)->Y;
  Key(p, QEvent::KeyPress, Qt::Key_Up, StampNow(p));
  const float y1 = Inside(p.window).Slices().Slice(2)->Y;
  EXPECT_NE(y1, y0);
  const std::uint32_t held = StampInsideASpell(p);
  for (int i = 0; i < 3; ++i) Key(p, QEvent::KeyPress, Qt::Key_Up, held, true);
  EXPECT_EQ(Inside(p.window).Slices().Slice(2)->Y, y1);
  EXPECT_EQ(p.prompts.beeps, 0);
  Key(p, QEvent::KeyPress, Qt::Key_Up, StampNow(p), true);
  EXPECT_NE(Inside(p.window).Slices().Slice(2)->Y, y1);
  Key(p, QEvent::KeyRelease, Qt::Key_Up, StampNow(p));
  EXPECT_EQ(p.prompts.beeps, 0);
  p.window->close();
}

// A save and then a load with nothing processed between them are one spell to the user: a
// click made during the save arrives after the load and is refused too.
TEST(BusyInput, AClickMadeInTheFirstOfTwoSpellsInARowIsRefused) {
  Program p(testing::kProgramClock);
  TwoSlices(p);
  const std::string before = State(p);
  std::uint32_t during = 0;
  {
    BusyScope save(Inside(p.window).Busy());
    p.clock.Advance(0.003);
    during = InputStamp(p.clock);
    p.clock.Advance(0.003);
  }
  p.clock.Advance(0.003);
  StampInsideASpell(p);  // the load
  Tap(Label(p, 7), {5, 5}, during);
  EXPECT_EQ(p.prompts.beeps, 1);
  EXPECT_EQ(State(p), before);
  p.window->close();
}

}  // namespace
}  // namespace trinkora
