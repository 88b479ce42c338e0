// The number entry dialog: its step and increment rules on the logic, and round trips through
// the offscreen dialog with scripted prompts.
#include "carried/number_entry.h"
#include "carried/number_entry_dialog.h"
#include "carried/single_float.h"

#include "fake_desktop.h"
#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace trinkora::carried {
namespace {

// A negative asked value picks a preset small and large step. Metric lengths come back divided by
// 2.54, so 1 and 10 become inches, while metric plain numbers keep 1 and 10.
TEST(NumberEntry, DefaultIncrements) {
  struct Case { float asked; std::int16_t units; bool length; float small, large; };
  const Case cases[] = {
      {-5, 0, true, 0.5f, 12},          {-7, 0, true, 12, 60},
      {0, 0, true, 3, 12},              {-5, 1, true, 1 / 2.54f, 10 / 2.54f},
      {-7, 1, false, 100, 500},         {0, -1, false, 3, 30},
      {-5, 1, false, 1, 10},            {0, 1, true, 3 / 2.54f, 30 / 2.54f},
  };
  for (const auto& c : cases) {
    // With asked 0 the fourth argument, 3, is the small step. The large step is 12 for inch
    // lengths and ten times the small step in the other cases here.
    const auto steps = DefaultIncrements(c.asked, c.units, c.length, 3);
    ASSERT_TRUE(steps) << c.asked;
    EXPECT_FLOAT_EQ(steps->first, c.small) << c.asked << " " << c.units;
    EXPECT_FLOAT_EQ(steps->second, c.large) << c.asked << " " << c.units;
  }
  // A positive asked value, or a negative code with no preset for these units, gives no pair.
  EXPECT_FALSE(DefaultIncrements(2.5f, 0, true, 3));
  EXPECT_FALSE(DefaultIncrements(-6, 1, true, 3));
}

TEST(NumberEntry, NumberTexts) {
  EXPECT_EQ(PlainNumberText(0.5f), "0.5");
  EXPECT_EQ(PlainNumberText(-0.25f), "-0.25");
  EXPECT_EQ(PlainNumberText(355), "355");
  // One third is cut to seven significant digits.
  EXPECT_EQ(PlainNumberText(1.0f / 3), "0.3333333");
  struct Case { const char* text; double value; };
  // LeadingNumber skips leading spaces and drops inner ones ("1 2" is 12). It reads up to the
  // first character that cannot continue a number ("2.5.1" is 2.5, a bare "7e" is 7), and it gives
  // 0 for no digits or for an overflowing value such as 1e999.
  const Case cases[] = {{"12abc", 12},   {" -1.5e2x", -150}, {"1 2", 12}, {"abc", 0},
                        {"", 0},         {".5", 0.5},        {"+3", 3},   {"1e999", 0},
                        {"2.5.1", 2.5},  {"7e", 7},          {"-", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
}

// vars and settings are declared before entry, so they are built first and entry can be built from
// them; members are constructed in declaration order.
struct Harness {
  NumberEntryVars vars;
  NumberEntrySettings settings;
  NumberEntry entry{vars, settings};
};

// One row of the step table: the kind and clamp setting, the starting value, the step index
// pressed, and whether the step checked comes from a repeat tick rather than the press.
struct StepCase {
  const char* name;
  bool length;
  std::int16_t kind;
  bool clamp;
  float start;
  int index;
  bool repeating;
  float expected;
};

// Steps are 0.5 small and 10 large. Indexes 0 to 3 step small down, small up, large down and large
// up; indexes 4, 6 and 7 set the value to minus small, minus large and plus large. Kinds 6 and -6
// wrap into 0 to 360: 355+10 is 5 and 5-10 is 355. A length step that reaches zero or below is
// taken back unless ClampAtZero sets zero. Under a repeat, a step below zero is taken back for a
// clamped number and for an angle alike.
TEST(NumberEntry, StepTable) {
  const StepCase cases[] = {
      {"angle wraps up", false, 6, false, 355, 3, false, 5},
      {"angle wraps down", false, -6, false, 5, 2, false, 355},
      {"length step below zero taken back", true, 0, false, 0.25f, 0, false, 0.25f},
      {"length step to zero taken back", true, 0, false, 0.5f, 0, false, 0.5f},
      {"length clamped at zero", true, 0, true, 0.25f, 0, false, 0},
      {"plain number goes negative", false, 0, false, 3, 0, false, 2.5f},
      {"plain number clamped", false, 0, true, 0.25f, 0, false, 0},
      {"large step up", false, 0, false, 1, 3, false, 11},
      {"large step down", false, 0, false, 20, 2, false, 10},
      {"panel sets minus small", false, 0, false, 7, 4, false, -0.5f},
      {"panel sets plus large", true, 0, false, 7, 7, false, 10},
      {"panel sets minus large", false, 0, false, 7, 6, false, -10},
      {"repeat stops above zero", false, 0, true, 0.25f, 0, true, 0.25f},
      {"repeat stops above zero for an angle", false, 6, false, 0.25f, 0, true, 0.25f},
      {"repeat steps up", false, 0, false, 1, 1, true, 1.5f},
  };
  for (const auto& c : cases) {
    Harness h;
    h.vars.MeasureEntry = c.length;
    h.vars.EntryKind = c.kind;
    h.vars.Increment1 = 0.5f;
    h.vars.Increment2 = 10;
    h.settings.ClampAtZero = c.clamp;
    h.vars.EntryValue = c.start;
    h.entry.Activate();
    if (c.repeating) {
      h.entry.StepPress(c.index, 0);
      // The press has already stepped once, so the value is reset to measure the repeat tick
      // alone; the tick at 1.0 is past half a second after the press at 0.
      h.vars.EntryValue = c.start;
      h.entry.RepeatTick(1.0, true);
    } else {
      h.entry.StepPress(c.index, 0);
    }
    EXPECT_FLOAT_EQ(h.vars.EntryValue, c.expected) << c.name;
  }
}

// Activate formats the value, turns preset step codes into real steps and labels, and chooses the
// visible buttons. It also clears OfferScaleInsert, OkNextChosen and InsertState.
TEST(NumberEntry, ShowingSetsUpTextStepsAndButtons) {
  Harness h;
  h.vars.MeasureEntry = true;
  h.vars.EntryValue = 30;
  h.vars.Increment1 = -5;
  h.vars.OfferScaleInsert = true;
  h.vars.EntryKind = 3;
  h.vars.ShowOkNext = true;
  h.vars.OkNextChosen = true;
  h.vars.InsertState = 2;
  h.entry.Activate();
  const auto& v = h.entry.View();
  // Thirty inches reads as 2 feet 6 inches, padded to six characters with a leading space.
  EXPECT_EQ(v.Text1, " 2' 6\"");
  // The -5 preset for inch lengths, 0.5 and 12, as DefaultIncrements gives it.
  EXPECT_EQ(v.Label1, ".5\"");
  EXPECT_EQ(v.Label2, "1'");
  EXPECT_TRUE(v.ScaleVisible);
  EXPECT_FALSE(v.InsertVisible);  // kind 3 and above hide Insert
  EXPECT_TRUE(v.OkNextVisible);
  EXPECT_FALSE(h.vars.OfferScaleInsert);
  EXPECT_FALSE(h.vars.OkNextChosen);
  EXPECT_EQ(h.vars.InsertState, 0);

  // With metric units the same preset shows centimetre labels, and ScaleOnOpen starts the dialog
  // in scaling.
  Harness metric;
  metric.settings.MeasureUnits = 1;
  metric.vars.MeasureEntry = true;
  metric.vars.Increment1 = -5;
  metric.vars.ScaleOnOpen = true;
  metric.entry.Activate();
  EXPECT_EQ(metric.entry.View().Label1, "1c");
  EXPECT_EQ(metric.entry.View().Label2, "10c");
  EXPECT_TRUE(metric.vars.OfferScaleInsert);  // scaling from the start
  EXPECT_EQ(metric.entry.View().Ing, "Scaling");
}

TEST(NumberEntry, HeldButtonRepeatsAfterHalfASecondEveryTickUntilReleased) {
  Harness h;
  h.vars.Increment1 = 1;
  h.entry.Activate();
  // The press steps once straight away and starts the repeat.
  h.entry.StepPress(1, 100.0);
  EXPECT_EQ(h.vars.EntryValue, 1);
  EXPECT_TRUE(h.entry.View().DynaOn);
  for (double t : {100.1, 100.2, 100.3, 100.4}) h.entry.RepeatTick(t, true);
  EXPECT_EQ(h.vars.EntryValue, 1);  // less than half a second: one step
  // From 100.5, half a second after the press, each tick adds one small step: 1 plus three ticks
  // is 4, and the box text follows.
  for (double t : {100.5, 100.6, 100.7}) h.entry.RepeatTick(t, true);
  EXPECT_EQ(h.vars.EntryValue, 4);
  EXPECT_EQ(h.entry.View().Text1, "4");
  // A tick that finds the button up stops the repeat by itself.
  h.entry.RepeatTick(100.8, false);  // the button came up without a release event
  EXPECT_FALSE(h.entry.View().DynaOn);
  h.entry.RepeatTick(100.9, true);
  EXPECT_EQ(h.vars.EntryValue, 4);

  // After a release no tick steps again: 4 less the press's one step is 3.
  h.entry.StepPress(0, 200.0);
  h.entry.StepRelease();
  h.entry.RepeatTick(201.0, true);
  EXPECT_EQ(h.vars.EntryValue, 3);
}

// TypedCharacter returns true when it takes the key. "+" steps up by the small step, or by the
// large one when the second argument is true: 5+1+10 is 16.
TEST(NumberEntry, TypedPlusStepsUpOnceAndOtherCharactersAreText) {
  Harness h;
  h.vars.Increment1 = 1;
  h.vars.Increment2 = 10;
  h.vars.EntryValue = 5;
  h.entry.Activate();
  EXPECT_TRUE(h.entry.TypedCharacter(QLatin1Char('+'), false, 0));
  EXPECT_EQ(h.vars.EntryValue, 6);
  EXPECT_TRUE(h.entry.TypedCharacter(QLatin1Char('+'), true, 0));
  EXPECT_EQ(h.vars.EntryValue, 16);
  EXPECT_FALSE(h.entry.View().DynaOn);  // a key press never repeats by the timer
  // Minus and digits are left to the text box.
  EXPECT_FALSE(h.entry.TypedCharacter(QLatin1Char('-'), false, 0));
  EXPECT_FALSE(h.entry.TypedCharacter(QLatin1Char('7'), false, 0));
}

TEST(NumberEntry, OkCancelAndEnter) {
  Harness h;
  h.vars.MeasureEntry = true;
  h.vars.EntryValue = 12;
  h.vars.ShowOkNext = true;
  h.vars.Increment1 = 2;
  h.vars.EntryKind = 2;
  h.entry.Activate();
  // A fraction whose numerator is larger than its denominator.
  h.entry.SetText(QStringLiteral("5/3"));
  h.entry.Enter();
  // Refused: the dialog stays open with the message, the value as it was, but OK-Next is
  // already chosen and the caller's settings are cleared.
  EXPECT_FALSE(h.entry.View().Hidden);
  EXPECT_EQ(h.entry.View().EntryMessage, "numer>denom\r5/3");
  EXPECT_EQ(h.vars.EntryValue, 12);
  EXPECT_TRUE(h.vars.OkNextChosen);
  EXPECT_FALSE(h.vars.ShowOkNext);
  EXPECT_EQ(h.vars.Increment1, 0);
  EXPECT_EQ(h.vars.EntryKind, 0);
  // Cancel then leaves everything as it was and is never taken for OK-Next.
  h.entry.Cancel();
  EXPECT_TRUE(h.entry.View().Hidden);
  EXPECT_EQ(h.entry.View().Text1, "");
  EXPECT_EQ(h.vars.EntryValue, 12);
  EXPECT_FALSE(h.vars.OkNextChosen);
  EXPECT_FALSE(h.vars.MeasureEntry);

  Harness ok;
  ok.vars.MeasureEntry = true;
  ok.entry.Activate();
  // Six feet three inches is 72+3 = 75 inches; the centimetres are that over 0.393701.
  ok.entry.SetText(QStringLiteral("6'3"));
  ok.entry.OkNext();
  EXPECT_TRUE(ok.entry.View().Hidden);
  EXPECT_EQ(ok.vars.EntryValue, 75);
  EXPECT_FLOAT_EQ(ok.vars.EntryCentimetres, 75 / 0.393701f);
  EXPECT_TRUE(ok.vars.OkNextChosen);
  EXPECT_FALSE(ok.vars.MeasureEntry);

  Harness plain;
  plain.entry.Activate();
  // A plain entry takes the leading number. Plain Ok, unlike Enter and OkNext, leaves OkNextChosen
  // false.
  plain.entry.SetText(QStringLiteral("12abc"));
  plain.entry.Ok();
  EXPECT_EQ(plain.vars.EntryValue, 12);
  EXPECT_FALSE(plain.vars.OkNextChosen);
}

// Showing a value and pressing OK hands it back unchanged: the box holds a display form (cut
// to six characters for a length, seven digits for a plain number) that must not be read back.
TEST(NumberEntry, ShowThenOkKeepsEveryLengthInBothUnitModes) {
  // Every quarter inch from 0 to 2400 is shown and taken with Ok, in each units mode.
  for (std::int16_t units : {0, 1, -1}) {
    int changed = 0;
    for (int quarters = 0; quarters <= 2400 * 4; ++quarters) {
      Harness h;
      h.settings.MeasureUnits = units;
      h.settings.MetricEntryDefault = units;
      h.vars.MeasureEntry = true;
      h.vars.EntryValue = static_cast<float>(quarters) / 4;
      h.entry.Activate();
      h.entry.Ok();
      // A case counts as changed when the dialog stays open, the value is not bit-identical, or
      // the centimetres differ from the value divided in double precision and rounded to single.
      if (!h.entry.View().Hidden || h.vars.EntryValue != static_cast<float>(quarters) / 4 ||
          h.vars.EntryCentimetres != ToSingle(h.vars.EntryValue / 0.393701))
        ++changed;
    }
    EXPECT_EQ(changed, 0) << "units " << units;
  }
  // Plain values with more digits than the box shows, and tiny ones, must also come back exactly
  // through Enter.
  for (float value : {0.1f, 1.0f / 3, 16777215.0f, 123456.789f, -2.5e-8f, 355.0f}) {
    Harness h;
    h.vars.EntryValue = value;
    h.entry.Activate();
    h.entry.Enter();
    EXPECT_EQ(h.vars.EntryValue, value) << value;
    EXPECT_TRUE(h.entry.View().Hidden);
  }
}

TEST(NumberEntry, OkReadsWhatTheUserTypedOrSteppedTo) {
  Harness h;
  h.vars.MeasureEntry = true;
  h.vars.EntryValue = 150.5f;
  h.vars.Increment1 = 0.25f;
  h.vars.Increment2 = 12;
  h.entry.Activate();
  // 150.5 inches is 12 feet 6.5 inches, cut to six characters.
  ASSERT_EQ(h.entry.View().Text1, "12' 6.");
  h.entry.StepPress(1, 0);  // the box now shows the stepped value, cut again
  h.entry.StepRelease();
  h.entry.Ok();
  // The 0.25 step is added to the value itself, giving 150.75, not to what the cut text reads.
  EXPECT_EQ(h.vars.EntryValue, 150.75f);

  // Ok cleared MeasureEntry, so it is set again before each new showing.
  h.vars.MeasureEntry = true;
  h.entry.Activate();
  h.entry.SetText(QStringLiteral("12' 6"));  // typed by the user: parsed as it stands
  h.entry.Ok();
  // Typed text is read as it stands: 12 feet 6 inches is 150.
  EXPECT_EQ(h.vars.EntryValue, 150);

  h.vars.MeasureEntry = true;
  h.entry.Activate();
  h.entry.SetText(QStringLiteral("2m"));
  h.entry.Ok();
  EXPECT_FLOAT_EQ(h.vars.EntryValue, 200 * 0.393701f);
  // A metric answer keeps its centimetres exactly, 200 for 2 m, and the inches are derived from
  // them.
  EXPECT_EQ(h.vars.EntryCentimetres, 200);
}

TEST(NumberEntry, TypedStepSizes) {
  Harness h;
  h.vars.MeasureEntry = true;
  h.vars.Increment1 = -5;
  h.entry.Activate();
  EXPECT_EQ(h.entry.StepPromptDefault(0), ".5\"");
  // A "CANCEL" answer and no answer both leave the resolved step of 0.5.
  h.entry.StepLabelAnswered(0, QStringLiteral("CANCEL"));
  h.entry.StepLabelAnswered(0, std::nullopt);
  EXPECT_EQ(h.vars.Increment1, 0.5f);
  // Two feet is 24 inches, and the new small step is also stored as DefaultIncrement.
  h.entry.StepLabelAnswered(0, QStringLiteral("2'"));
  EXPECT_EQ(h.vars.Increment1, 24);
  EXPECT_EQ(h.entry.View().Label1, "2'");
  EXPECT_EQ(h.settings.DefaultIncrement, 24);
  h.entry.StepLabelAnswered(1, QString());  // an empty answer is a refused length: step 1
  EXPECT_EQ(h.vars.Increment2, 1);
  EXPECT_EQ(h.entry.View().Label2, "1\"");
  EXPECT_EQ(h.settings.DefaultIncrement, 24);  // only the small step is remembered

  Harness plain;
  plain.entry.Activate();
  // A plain step takes the leading number, 2.5, while the label shows the answer as typed.
  plain.entry.StepLabelAnswered(1, QStringLiteral("2.5x"));
  EXPECT_EQ(plain.vars.Increment2, 2.5f);
  EXPECT_EQ(plain.entry.View().Label2, "2.5x");
}

// Insert keeps the value of that moment and shows the panel. The direction captions are left and
// right for kind 1, above and below for kind 2. The steps may change the value meanwhile, and
// InsertOk puts the kept value back.
TEST(NumberEntry, InsertPanel) {
  for (std::int16_t kind : {1, 2}) {
    Harness h;
    h.vars.OfferScaleInsert = true;
    h.vars.EntryKind = kind;
    h.vars.EntryValue = 8;
    h.vars.Increment1 = 1;
    h.entry.Activate();
    ASSERT_TRUE(h.entry.View().InsertVisible);
    h.entry.Insert();
    const auto& v = h.entry.View();
    EXPECT_TRUE(v.GreenRaftVisible);
    EXPECT_TRUE(v.FocHighlighted);
    EXPECT_FALSE(v.ScaleVisible || v.InsertVisible);
    EXPECT_EQ(v.Ing, "Inserting");
    EXPECT_EQ(h.vars.InsertState, 1);
    EXPECT_TRUE(h.settings.InsertingFlag);
    EXPECT_EQ(v.InsDirSelected, kind == 1 ? 0 : 1);
    EXPECT_EQ(v.InsDirCaptions[1], kind == 1 ? "left" : "above");
    EXPECT_EQ(v.InsDirCaptions[2], kind == 1 ? "right" : "below");
    // Index 5 sets the value to plus the small step, 1.
    h.entry.StepPress(5, 0);
    EXPECT_EQ(h.vars.EntryValue, 1);
    h.entry.InsertOk();
    EXPECT_EQ(h.vars.EntryValue, 8);  // the value from when Insert was pressed
    EXPECT_EQ(h.vars.InsertState, 2);
    EXPECT_FALSE(h.entry.View().GreenRaftVisible);
  }
}

// Types text into a widget as key presses, the way a user would.
void Type(QWidget* widget, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // Each character is its own key press, with key code 0 and the character as its text; sendEvent
  // delivers it before returning.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, mods, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

// A key with no text, used for Return and Escape.
void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

class NumberEntryDialogTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value; a
  // missing widget comes back null.
  template <class T>
  T* Find(const char* name) {
    T* w = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  NumberEntryVars vars;
  NumberEntrySettings settings;
  testing::ScriptedPrompts prompts;
  testing::FakeClock clock;
  // The dialog is declared last, so the vars, settings, prompts and clock it refers to are built
  // first.
  NumberEntryDialog dialog{vars, settings, prompts, clock};
};

TEST_F(NumberEntryDialogTest, ModalRoundTripWithATypedLength) {
  vars.MeasureEntry = true;
  vars.EntryValue = 30;
  vars.Increment1 = -5;
  bool sawRefusal = false;
  // ShowModal does not return until the dialog closes, so the script runs from a zero timer inside
  // its event loop.
  QTimer::singleShot(0, &dialog, [&] {
    auto* text = Find<QLineEdit>("Text1");
    EXPECT_EQ(text->text(), " 2' 6\"");
    EXPECT_EQ(Find<QLabel>("Label1_0")->text(), ".5\"");
    text->selectAll();
    Type(text, QStringLiteral("5X"));
    // Command1_0 takes the entry; "5X" is refused and the dialog stays up with the message, which
    // the next lines record.
    Find<QPushButton>("Command1_0")->click();
    auto* message = Find<QLabel>("EntryMessage");
    sawRefusal = dialog.isVisible() && message->text() == "unknown data\n5X";
    text->clear();
    // 6 feet 3 and a half inches is 75.5. Return then closes as OK-Next, which is why OkNextChosen
    // is set.
    Type(text, QStringLiteral("6' 3 1/2\""));
    PressKey(text, Qt::Key_Return);
  });
  dialog.ShowModal();
  EXPECT_TRUE(sawRefusal);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(vars.EntryValue, 75.5f);
  EXPECT_TRUE(vars.OkNextChosen);
  EXPECT_FALSE(vars.MeasureEntry);
}

TEST_F(NumberEntryDialogTest, StepButtonsKeysAndStepLabels) {
  vars.EntryValue = 355;
  vars.EntryKind = 6;
  vars.Increment1 = 10;
  vars.Increment2 = 90;
  vars.ShowOkNext = false;
  // ShowOpen shows the dialog without blocking, so the test drives the widgets directly.
  dialog.ShowOpen();
  auto* text = Find<QLineEdit>("Text1");
  EXPECT_FALSE(Find<QPushButton>("Command2")->isVisible());

  auto* plus = Find<QPushButton>("Command4_1");
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(2, 2), plus->mapToGlobal(QPointF(2, 2)),
                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The press alone steps up, 355+10 wrapping to 5, and the repeat timer runs until the release.
  QApplication::sendEvent(plus, &down);
  EXPECT_EQ(text->text(), "5");
  EXPECT_TRUE(dialog.Dyna()->isActive());
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), plus->mapToGlobal(QPointF(2, 2)),
                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(plus, &up);
  EXPECT_FALSE(dialog.Dyna()->isActive());

  // "+" typed into the entry steps up instead of appearing in it.
  Type(text, QStringLiteral("+"));
  EXPECT_EQ(text->text(), "15");

  // A click on the small step label asks for a new step.
  prompts.Text(QStringLiteral("45"));
  auto* label = Find<QLabel>("Label1_1");
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(1, 1), label->mapToGlobal(QPointF(1, 1)),
                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // A release alone opens the prompt. The answer 45 goes to Label1_0, Increment1 and
  // DefaultIncrement.
  QApplication::sendEvent(label, &click);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text, "Enter Increment value");
  EXPECT_EQ(prompts.shown[0].title, "Increment");
  EXPECT_EQ(Find<QLabel>("Label1_0")->text(), "45");
  EXPECT_EQ(vars.Increment1, 45);
  EXPECT_EQ(settings.DefaultIncrement, 45);

  // Command1_1 closes without reading the box. The value stays 15 because steps write EntryValue
  // as they happen, and the box is emptied.
  Find<QPushButton>("Command1_1")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(vars.EntryValue, 15);
  EXPECT_EQ(text->text(), "");
}

TEST_F(NumberEntryDialogTest, ShowThenOkReturnsTheValueUnchanged) {
  const struct {
    std::int16_t units;
    float value;
    const char* shown;
  } cases[] = {{0, 150.5f, "12' 6."},  {0, 1234.5f, "102' 1"}, {0, 119.75f, "9' 11."},
               {0, 30, " 2' 6\""},    {0, 0.25f, "  .25\""}, {1, 6000.25f, "152.41"},
               {1, 48, " 1.22m"},      {-1, 30, " 76.2c"},    {1, 1234.5f, "31.36m"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    settings.MeasureUnits = c.units;
    settings.MetricEntryDefault = c.units;
    for (bool enter : {false, true}) {
      vars.MeasureEntry = true;
      vars.EntryValue = c.value;
      // The centimetres are zeroed first, so the check below shows this closing wrote them.
      vars.EntryCentimetres = 0;
      dialog.ShowOpen();
      auto* text = Find<QLineEdit>("Text1");
      EXPECT_EQ(text->text(), c.shown);
      if (enter)
        PressKey(text, Qt::Key_Return);
      else
        Find<QPushButton>("Command1_0")->click();
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_EQ(vars.EntryValue, c.value);
      EXPECT_FLOAT_EQ(vars.EntryCentimetres, c.value / 0.393701f);
    }
  }
}

// The form sees every key before its controls: a typed "+" steps and Enter is OK from any of
// them; the numeric keypad's minus is swallowed.
TEST_F(NumberEntryDialogTest, FormKeysFromAnyControl) {
  // The small step is 1 and the large 10. Each of the five controls below gets "+" and shifted
  // "+", adding 11, so 5 becomes 60.
  vars.EntryValue = 5;
  vars.Increment1 = 1;
  vars.Increment2 = 10;
  dialog.ShowOpen();
  auto* text = Find<QLineEdit>("Text1");
  for (const char* control : {"Command1_1", "Command4_0", "Foc", "Label1_0", "Text1"}) {
    SCOPED_TRACE(control);
    const float before = vars.EntryValue;
    Type(Find<QWidget>(control), QStringLiteral("+"));
    EXPECT_EQ(vars.EntryValue, before + 1);
    Type(Find<QWidget>(control), QStringLiteral("+"), Qt::ShiftModifier);
    EXPECT_EQ(vars.EntryValue, before + 11);
  }
  EXPECT_EQ(text->text(), "60");
  // The keypad minus is swallowed, while the keypad plus steps 60 to 61.
  QKeyEvent keypadMinus(QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
  QApplication::sendEvent(text, &keypadMinus);
  EXPECT_EQ(text->text(), "60");
  QKeyEvent keypadPlus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
  QApplication::sendEvent(text, &keypadPlus);
  EXPECT_EQ(text->text(), "61");
  Type(text, QStringLiteral("-"));  // the main keyboard's minus is text
  EXPECT_EQ(text->text(), "61-");

  // Return with focus on Command1_1 still acts as OK-Next: the typed 42 is taken and OkNextChosen
  // is set.
  text->selectAll();
  Type(text, QStringLiteral("42"));
  auto* cancel = Find<QPushButton>("Command1_1");
  cancel->setFocus();
  PressKey(cancel, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(vars.EntryValue, 42);
  EXPECT_TRUE(vars.OkNextChosen);
}

TEST_F(NumberEntryDialogTest, EscapeOrClosingTheWindowIsCancel) {
  vars.EntryValue = 4;
  vars.ShowOkNext = true;
  vars.MeasureEntry = true;
  dialog.ShowOpen();
  auto* text = Find<QLineEdit>("Text1");
  text->clear();
  Type(text, QStringLiteral("7'"));
  // The typed "7'" is dropped and the value stays 4.
  PressKey(text, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(vars.EntryValue, 4);
  EXPECT_FALSE(vars.ShowOkNext);
  EXPECT_FALSE(vars.MeasureEntry);
  EXPECT_EQ(text->text(), "");
}

TEST_F(NumberEntryDialogTest, HeldButtonRepeatsOnTheTimer) {
  vars.EntryValue = 1;
  vars.Increment1 = 1;
  bool buttonDown = true;
  // The timer asks this query, not the real mouse, whether the left button is still down.
  dialog.SetLeftButtonQuery([&] { return buttonDown; });
  dialog.ShowOpen();
  clock.now = 10;
  // Emitting pressed directly steps as a real press would: 1 to 2 at time 10.
  Find<QPushButton>("Command4_1")->pressed();
  EXPECT_EQ(vars.EntryValue, 2);
  clock.now = 10.3;
  // Dyna_Timer is called by hand against the fake clock. 10.3 is within half a second of the
  // press; 10.6 is past it.
  dialog.Dyna_Timer();
  EXPECT_EQ(vars.EntryValue, 2);
  clock.now = 10.6;
  dialog.Dyna_Timer();
  EXPECT_EQ(vars.EntryValue, 3);
  // With the button reported up, the next tick steps no more and stops the timer.
  buttonDown = false;
  clock.now = 10.7;
  dialog.Dyna_Timer();
  EXPECT_EQ(vars.EntryValue, 3);
  EXPECT_FALSE(dialog.Dyna()->isActive());
  // reject closes the dialog left open by ShowOpen.
  dialog.reject();
}

}  // namespace
}  // namespace trinkora::carried
