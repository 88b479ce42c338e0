// Every command's work is one spell, from the press that starts it to its end, whatever it is
// given: in the real window offscreen, on the program's own clock, a click on "Delete", Ctrl+A
// and a wheel turned over the strip's scroll bar made while a command works (a moment its
// work is seen to be under way: a dialog answered, the clipboard read, the crop dialog's OK)
// arrive after it and are refused, once each with one beep; the same input made afterwards
// acts. The commands are those that work longest: adding a picture, a new ornament from a
// picture, pasting, pasting as new, the crop dialog's OK, loading, saving and a sheet. A new
// slice's picture is decoded on a worker while the window's events go on: it repaints, input
// made meanwhile is refused when it arrives, a close waits for the command.

#include "document/document_files.h"
#include "editing/crop_edit_dialog.h"
#include "grainy_picture.h"
#include "dialogs/author_dialog.h"
#include "mainwindow/layout/icon_pair.h"
#include "mainwindow/layout/strip_scroll_bar.h"
#include "mainwindow/queued_input_filter.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/archive/zip_archive.h"
#include "test_home.h"
#include "window_program.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <optional>
#include <string>

namespace trinkora {
namespace {

using testing::Program;
using testing::TestPath;

// The window runs on the steady clock, which the input's time stamps are read from here too:
// the work of a command takes the time it really takes.
const desktop::SteadyClock kSteady;

std::uint32_t Now() { return InputStamp(kSteady); }

// A stamp after everything so far.
std::uint32_t Later() {
  QThread::msleep(3);
  return Now();
}

void Click(QWidget* widget, std::uint32_t stamp) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(4, 4), widget->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    event.setTimestamp(stamp);
    QApplication::sendEvent(widget, &event);
  }
}

void CtrlKey(Program& p, int key, std::uint32_t stamp) {
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, key, Qt::ControlModifier);
    event.setTimestamp(stamp);
    QApplication::sendEvent(p.window.get(), &event);
  }
}

void WheelStep(QWidget* widget, std::uint32_t stamp) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  event.setTimestamp(stamp);
  QApplication::sendEvent(widget, &event);
}

// The wheel steps that reached a widget.
class Wheels final : public QObject {
 public:
  explicit Wheels(QWidget* widget) {
    if (widget) widget->installEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Wheel) ++count;
    return false;
  }
};

QWidget* Label(const Program& p, int i) {
  return p.window->findChild<QLabel*>(QStringLiteral("PicButB%1").arg(i));
}

void Trigger(const Program& p, const char* item) {
  QAction* action = p.window->findChild<QAction*>(QLatin1String(item));
  ASSERT_NE(action, nullptr) << item;
  action->trigger();
}

// What the test input changes when it acts: the questions asked (Delete asks one), the
// advanced controls (Ctrl+A) and the wheel steps the strip's scroll bar got.
struct Effects {
  std::size_t prompts;
  bool advanced;
  int wheels;
  bool operator==(const Effects&) const = default;
};

// The strip's scroll bar the test's wheel turns over, and what the test input has changed.
struct InputWatch {
  explicit InputWatch(Program& p) : p(p), scroll(Inside(p.window).Strip().SliderScroll()) {}
  Effects Now() const {
    return Effects{p.prompts.shown.size(),
                   Inside(p.window).Document()->Settings().ShowAdvancedControls(), wheels.count};
  }
  Program& p;
  StripScrollBar* scroll;
  Wheels wheels{scroll};
};

// Made after the work: a click on "Delete" asks its question (answered No), Ctrl+A turns the
// advanced controls over and a wheel step reaches the scroll bar, with no beep.
void ExpectEachActsAfterwards(InputWatch& watch, const Effects& after, int beeps) {
  Program& p = watch.p;
  p.prompts.Answer(desktop::Answer::No);
  Click(Label(p, 7), Later());
  EXPECT_EQ(p.prompts.shown.size(), after.prompts + 1) << "Delete asks";
  CtrlKey(p, Qt::Key_A, Later());
  EXPECT_NE(Inside(p.window).Document()->Settings().ShowAdvancedControls(), after.advanced);
  WheelStep(watch.scroll, Later());
  EXPECT_EQ(watch.wheels.count, after.wheels + 1);
  EXPECT_EQ(p.prompts.beeps, beeps + 3);
}

// One command of the table as the user starts it, with what it is given.
struct Case {
  const char* id;
  void (*prepare)(Program& p, const QString& picture);
  // Starts the command with input stamped stamp (a menu item: the item's own trigger).
  void (*start)(Program& p, std::uint32_t stamp);
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.id; }

// A three-slice document in the ornaments folder, loaded.
QString ThreeSlices(Program& p) {
  const QString path = Inside(p.window).Folders().FilesFolder + "/Three.orn";
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(testing::FixturePath("document/three_slices.orn"), path));
  EXPECT_TRUE(Inside(p.window).Document()->LoadOrnament(path));
  return path;
}

// The crop dialog's OK, pressed once the dialog is up (it runs modally, so from its loop).
void PressOkWhenTheCropDialogIsUp(Program& p, int triesLeft = 400) {
  QTimer::singleShot(5, [&p, triesLeft] {
    if (auto* crop = dynamic_cast<CropPicturex*>(QApplication::activeModalWidget())) {
      p.prompts.onPrompt();  // the moment the OK is pressed: the write and the reload follow
      crop->CropBut_Click(1);
      return;
    }
    if (triesLeft > 0) PressOkWhenTheCropDialogIsUp(p, triesLeft - 1);
  });
}

const Case kCases[] = {
    {"AddPicFile",
     [](Program& p, const QString& picture) { p.prompts.Text(picture); },
     [](Program& p, std::uint32_t stamp) { Click(Label(p, 0), stamp); }},
    {"AddPicPaste",
     [](Program& p, const QString& picture) { p.clipboard.image = QImage(picture); },
     [](Program& p, std::uint32_t stamp) { Click(Label(p, 1), stamp); }},
    {"PasteOverCtrlV",
     [](Program& p, const QString& picture) { p.clipboard.image = QImage(picture); },
     [](Program& p, std::uint32_t stamp) { CtrlKey(p, Qt::Key_V, stamp); }},
    {"LoadPictureAsNewOrnament",
     [](Program& p, const QString& picture) { p.prompts.Text(picture); },
     [](Program& p, std::uint32_t) { Trigger(p, "mnuLoadPic"); }},
    {"PastePictureAsNewOrnament",
     [](Program& p, const QString& picture) { p.clipboard.image = QImage(picture); },
     [](Program& p, std::uint32_t) { Trigger(p, "mnuPaste"); }},
    {"CropAndEditOk",
     [](Program& p, const QString&) { PressOkWhenTheCropDialogIsUp(p); },
     [](Program& p, std::uint32_t stamp) {
       Click(p.window->findChild<IconPair*>(QStringLiteral("SelectHelp0")), stamp);
     }},
    {"LoadOrnament",
     [](Program& p, const QString&) {
       const QString path = ThreeSlices(p);
       Inside(p.window).Document()->MarkChanged();
       p.prompts.Text(path).Answer(desktop::Answer::No);  // its changes are not saved
     },
     [](Program& p, std::uint32_t) { Trigger(p, "mnuLoadOrnament"); }},
    {"SaveOrnament",
     [](Program& p, const QString&) {
       ThreeSlices(p);
       Inside(p.window).AuthorDialog().RunDialog = [](AuthorDialog& dialog) {
         dialog.But(0)->click();
       };
       p.prompts.Text(TestPath("saved/Saved.orn"));
     },
     [](Program& p, std::uint32_t) { Trigger(p, "mnuSaveOrnament"); }},
    {"StandardPdfSheet",
     [](Program& p, const QString&) {
       ThreeSlices(p);
       Inside(p.window).Sheet().TitleAuthorConfirmed = false;
       Inside(p.window).AuthorDialog().RunDialog = [&p](AuthorDialog& dialog) {
         p.prompts.onPrompt();
         dialog.But(0)->click();
       };
       p.prompts.Text(TestPath("saved/Sheet.pdf"));
     },
     [](Program& p, std::uint32_t) { Trigger(p, "mnuSaveOrnPDF"); }},
};


class CommandSpell : public ::testing::TestWithParam<Case> {};

TEST_P(CommandSpell, InputMadeDuringTheWorkIsRefusedOnceAndTheNextActs) {
  const Case& c = GetParam();
  Program p;  // the steady clock
  p.Start();
  QDir().mkpath(TestPath("saved"));
  // Large enough that its decode, turn and writes take a while even here.
  const QString picture = TestPath("large.png");
  ASSERT_TRUE(testing::GrainyPicture(1600, 1200, 7).save(picture, "PNG"));
  c.prepare(p, picture);

  // The first moment the command is seen at work; input made then waits in the queue.
  std::optional<std::uint32_t> during;
  p.prompts.onPrompt = [&during] {
    if (!during) during = Now();
  };
  p.clipboard.onRead = p.prompts.onPrompt;
  InputWatch watch(p);
  StripScrollBar* scroll = watch.scroll;
  ASSERT_NE(scroll, nullptr);
  const auto effects = [&watch] { return watch.Now(); };

  c.start(p, Later());
  ASSERT_TRUE(during.has_value()) << "the command never showed its work";
  p.prompts.onPrompt = nullptr;
  p.clipboard.onRead = nullptr;
  ASSERT_TRUE(p.prompts.ScriptUsedUp());
  const int beeps = p.prompts.beeps;
  const Effects after = effects();

  // Made during the work: each refused, with one beep; two wheel steps are one turn.
  Click(Label(p, 7), *during);
  EXPECT_EQ(p.prompts.beeps, beeps + 1) << "Delete";
  CtrlKey(p, Qt::Key_A, *during);
  EXPECT_EQ(p.prompts.beeps, beeps + 2) << "Ctrl+A";
  WheelStep(scroll, *during);
  WheelStep(scroll, *during);
  EXPECT_EQ(p.prompts.beeps, beeps + 3) << "wheel";
  EXPECT_EQ(effects(), after);

  ExpectEachActsAfterwards(watch, after, beeps);
  EXPECT_TRUE(p.prompts.ScriptUsedUp());
  p.window->close();
}

// Input that reaches the window while a command still runs (an event loop inside its work)
// starts no command in the middle of it: a click on "Move<" and Ctrl+A handed to the window
// while "Delete" asks its question are refused with a beep each, and act once it is over.
TEST(CommandSpellInside, InputReachingTheWindowDuringACommandStartsNoOther) {
  Program p;
  p.Start();
  const QString picture = TestPath("second.png");
  ASSERT_TRUE(testing::GrainyPicture(160, 120, 3).save(picture, "PNG"));
  p.prompts.Text(picture);
  Click(Label(p, 0), Later());  // a second slice, current
  ASSERT_EQ(Inside(p.window).Strip().CurrentThumb(), 2);
  const bool advanced = Inside(p.window).Document()->Settings().ShowAdvancedControls();
  p.prompts.onPrompt = [&p] {
    Click(Label(p, 9), Now());
    CtrlKey(p, Qt::Key_A, Now());
  };
  p.prompts.Answer(desktop::Answer::No);
  Click(Label(p, 7), Later());
  p.prompts.onPrompt = nullptr;
  EXPECT_EQ(p.prompts.beeps, 2);
  EXPECT_EQ(Inside(p.window).Strip().CurrentThumb(), 2);
  EXPECT_EQ(Inside(p.window).Document()->Settings().ShowAdvancedControls(), advanced);
  Click(Label(p, 9), Later());
  EXPECT_EQ(Inside(p.window).Strip().CurrentThumb(), 1);
  EXPECT_EQ(p.prompts.beeps, 2);
  p.window->close();
}

INSTANTIATE_TEST_SUITE_P(LongCommands, CommandSpell, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.id);
                         });

// The commands that decode a new slice's picture, and the slices the document then has.
struct AsideCase {
  const char* id;
  void (*start)(Program& p, std::uint32_t stamp);
  int slices;
};

void PrintTo(const AsideCase& c, std::ostream* out) { *out << c.id; }

const AsideCase kAsideCases[] = {
    {"AddPicFile", [](Program& p, std::uint32_t stamp) { Click(Label(p, 0), stamp); }, 2},
    {"LoadPictureAsNewOrnament", [](Program& p, std::uint32_t) { Trigger(p, "mnuLoadPic"); }, 1},
};

// What the window does while a command decodes its picture, seen from a timer of its thread
// that runs whenever the thread handles events: from the first tick in the busy state to the
// first out of it (the picture is decoded in that stretch, the slice made after it), the ticks,
// the window's paints after each tick asked for one, and whether the pointer was the hourglass
// at every tick. at(tick) runs at each tick of the stretch, its first counted 1.
class WhileBusy final : public QObject {
 public:
  WhileBusy(Program& p, std::function<void(int tick)> at) : p_(p), at_(std::move(at)) {
    p.window->installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.start(1);
  }
  int ticks = 0, paints = 0;
  bool hourglass = true;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && ticks > 0 && !over_) ++paints;
    return false;
  }

 private:
  void Tick() {
    if (over_) return;
    if (!Inside(p_.window).Busy().BusyFlag()) {
      over_ = ticks > 0;
      return;
    }
    ++ticks;
    const QCursor* cursor = QApplication::overrideCursor();
    hourglass = hourglass && cursor && cursor->shape() == Qt::WaitCursor;
    p_.window->update();
    if (at_) at_(ticks);
  }

  Program& p_;
  std::function<void(int)> at_;
  QTimer timer_;
  bool over_ = false;
};

// A picture whose decode takes a while even here.
QString LargePicture() {
  const QString picture = TestPath("large.png");
  EXPECT_TRUE(testing::GrainyPicture(3000, 2000, 5).save(picture, "PNG"));
  return picture;
}

class DecodedAside : public ::testing::TestWithParam<AsideCase> {};

// While the picture is decoded the window goes on: it ticks and repaints under the hourglass
// (a decode on its own thread would give one tick at most, as the busy state begins). A click
// on "Delete", Ctrl+A and a wheel turned over the strip's scroll bar made then are refused
// when they arrive, once each, and do not act; made afterwards, each acts.
TEST_P(DecodedAside, TheWindowRepaintsAndInputMadeMeanwhileIsRefused) {
  const AsideCase& c = GetParam();
  Program p;  // the steady clock
  p.Start();
  p.prompts.Text(LargePicture());
  std::optional<std::uint32_t> during;
  WhileBusy busy(p, [&during](int tick) {
    if (tick == 3) during = Now();  // past the busy state's first pass: the decode runs
  });
  InputWatch watch(p);
  StripScrollBar* scroll = watch.scroll;
  ASSERT_NE(scroll, nullptr);
  const auto effects = [&watch] { return watch.Now(); };

  c.start(p, Later());
  EXPECT_EQ(Inside(p.window).Slices().SliceCount, c.slices);
  EXPECT_GE(busy.ticks, 5) << "the window's events waited for the decode";
  EXPECT_GE(busy.paints, 1);
  EXPECT_TRUE(busy.hourglass);
  ASSERT_TRUE(during.has_value());
  ASSERT_TRUE(p.prompts.ScriptUsedUp());
  const int beeps = p.prompts.beeps;
  const Effects after = effects();

  Click(Label(p, 7), *during);
  CtrlKey(p, Qt::Key_A, *during);
  WheelStep(scroll, *during);
  WheelStep(scroll, *during);
  EXPECT_EQ(p.prompts.beeps, beeps + 3);
  EXPECT_EQ(effects(), after);

  ExpectEachActsAfterwards(watch, after, beeps);
  p.window->close();
}

// A close made while the picture is decoded waits for the command: the slice is made, then
// the window shuts down and its autosave holds the new slice.
TEST_P(DecodedAside, ACloseMadeMeanwhileWaitsForTheCommand) {
  const AsideCase& c = GetParam();
  Program p;
  p.Start();
  p.prompts.Text(LargePicture());
  const QString autosave = Inside(p.window).Folders().DataFile("LastOrnament.orn");
  QFile::remove(autosave);
  std::optional<bool> closedAtOnce;
  WhileBusy busy(p, [&p, &closedAtOnce](int tick) {
    if (tick == 3) closedAtOnce = p.window->close();
  });

  c.start(p, Later());
  ASSERT_TRUE(closedAtOnce.has_value());
  EXPECT_FALSE(*closedAtOnce);
  EXPECT_FALSE(Inside(p.window).ShutDown()) << "not in the middle of the command";
  EXPECT_EQ(Inside(p.window).Slices().SliceCount, c.slices);
  QElapsedTimer waited;
  waited.start();
  while (!Inside(p.window).ShutDown() && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(Inside(p.window).ShutDown());
  EXPECT_FALSE(p.window->isVisible());
  archive::ZipReader saved;
  ASSERT_TRUE(saved.OpenArchive(autosave));
  int pictures = 0;
  for (const QString& name : saved.MemberNames())
    pictures += name.startsWith("Picture") && name.endsWith(".png");
  EXPECT_EQ(pictures, c.slices);
  EXPECT_EQ(QImage::fromData(saved.ReadMemberStart(QStringLiteral("Picture%1.png").arg(c.slices),
                                                   1 << 24))
                .size(),
            QSize(1000, 667));
}

INSTANTIATE_TEST_SUITE_P(NewSlicePicture, DecodedAside, ::testing::ValuesIn(kAsideCases),
                         [](const ::testing::TestParamInfo<AsideCase>& info) {
                           return std::string(info.param.id);
                         });

}  // namespace
}  // namespace trinkora
