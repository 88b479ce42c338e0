#pragma once
// The number entry dialog's logic: one number, plain (an angle, a count) or a length typed in
// feet and inches or metric, stepped with "-" and "+" buttons by two step sizes that the user
// may retype. The caller fills NumberEntryVars, shows the dialog modally and reads them back
// once it hides (number_entry_dialog.h). This class holds no widget: it changes the variables
// and a view state that the dialog mirrors, so every rule here is testable without a screen.
//
// Differences from the dialog this was carried from, all deliberate:
//  - the typed "+" steps up by the small step (Shift: the large step); it used to step down;
//  - Cancel clears OkNextChosen, so a refused Enter followed by Cancel never reads as "next";
//  - cancelling the step-size input box changes nothing (an empty answer is still applied);
//  - held buttons repeat by the monotonic clock, so a press just before midnight repeats too;
//  - the parser's message is cleared when the dialog is shown again;
//  - OK reads only what the user typed: while the entry box still holds the text the dialog
//    wrote (a display form, cut to six characters for a length), the value it shows stands
//    unchanged, so showing a value and pressing OK never alters it.

#include "carried/carried_state.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace trinkora::carried {

// What the caller sets before showing the dialog and reads afterwards.
struct NumberEntryVars {
  bool ScaleOnOpen = false;      // start scaling as soon as the dialog shows
  float EntryValue = 0;          // in and out; lengths in inches
  bool MeasureEntry = false;     // a length rather than a plain number; cleared on close
  float EntryCentimetres = 0;    // out, lengths only
  bool OfferScaleInsert = false; // in: offer Scale and Insert; out: Scale was chosen
  std::int16_t InsertState = 0;  // out: 0 nothing, 1 Insert pressed, 2 insertion confirmed
  bool OkNextChosen = false;     // out: OK-Next or Enter
  std::int16_t Reserved = 0;
  bool ShowOkNext = false;       // in: show OK-Next; cleared by OK and Cancel
  float Increment1 = 0;          // small step; 0, -5 and -7 ask for defaults; cleared on close
  float Increment2 = 0;          // large step
  std::int16_t EntryKind = 0;    // |6| angle kept in 0-360; >= 3 hides Insert; 1 left/right
  quintptr HelpWindow = 0;       // the window that had the focus when Help was pressed
};

// Settings of the host program that the dialog reads and writes.
struct NumberEntrySettings {
  std::int16_t MeasureUnits = 0;        // as FormatMeasure
  std::int16_t MetricEntryDefault = 0;  // metric default for the entry itself
  float DefaultIncrement = 0;           // small step asked for with Increment1 = 0
  bool ClampAtZero = false;             // a "-" step below zero stops at zero
  bool InsertingFlag = false;           // set when Insert is pressed
};

// What the dialog shows.
struct NumberEntryView {
  QString Text1;
  QString EntryMessage;
  QString Label1, Label2;  // the step sizes; the insertion panel's copies show the same
  bool ScaleVisible = false, InsertVisible = false, OkNextVisible = false;
  bool IngVisible = false;
  QString Ing;
  bool GreenRaftVisible = false;
  bool FocHighlighted = false;  // the focus holder shows light yellow while inserting
  int InsDirSelected = 0;
  std::array<QString, 3> InsDirCaptions{QStringLiteral("both"), QStringLiteral("left"),
                                        QStringLiteral("right")};
  bool DynaOn = false;          // the repeat timer runs
  bool Hidden = true;           // the dialog has closed (or not yet opened)
};

// Default step sizes for Increment1 = 0, -5 or -7 (in inches for a metric length); nullopt
// for any other value, which keeps the caller's steps.
std::optional<std::pair<float, float>> DefaultIncrements(float increment1, std::int16_t measureUnits,
                                                         bool isLength, float defaultIncrement);

// Plain number text: up to 7 significant digits, "0.5" rather than ".5", no leading blank.
QString PlainNumberText(float value);

// The leading number of a text, 0 when there is none: "12abc" is 12, " -1.5e2x" is -150.
// Blanks between the digits are passed over, as the old conversion did ("1 2" is 12).
double LeadingNumber(const QString& text);

class NumberEntry {
 public:
  static constexpr double kRepeatDelay = 0.5;  // seconds before a held button repeats
  static constexpr int kRepeatIntervalMs = 100;

  NumberEntry(NumberEntryVars& vars, NumberEntrySettings& settings)
      : vars_(vars), settings_(settings) {}

  const NumberEntryView& View() const { return view_; }

  // Sets everything up for a showing of the dialog.
  void Activate();
  // The entry box's text as the user edits it.
  void SetText(const QString& text) { view_.Text1 = text; }

  // A step button pressed (0 "-" small, 1 "+" small, 2 "-" large, 3 "+" large; 4 to 7 the
  // insertion panel's buttons, which set the value to -small, +small, -large, +large).
  void StepPress(int index, double now);
  void StepRelease() { view_.DynaOn = false; }
  // The repeat timer's tick: repeats the held step after the delay while the button is down.
  void RepeatTick(double now, bool leftButtonDown);

  // A typed character the dialog takes for itself; false when it belongs in the entry box.
  bool TypedCharacter(QChar c, bool shift, double now);
  void Enter();

  void Ok();
  void Cancel();
  void OkNext();
  void Scale();
  void Insert();
  void InsertOk();
  void InsertHelp();
  void Help(quintptr focusWindow) { vars_.HelpWindow = focusWindow; }

  // A step label clicked: pair 0 is the small step, 1 the large. answer is the input box's
  // answer (nullopt when it was cancelled); the prompt is StepPrompt().
  void StepLabelAnswered(int pair, const std::optional<QString>& answer);
  static QString StepPromptText() { return QStringLiteral("Enter Increment value"); }
  static QString StepPromptTitle() { return QStringLiteral("Increment"); }
  QString StepPromptDefault(int pair) const { return pair == 0 ? view_.Label1 : view_.Label2; }

 private:
  void Step(int index, bool repeating);
  void ShowValue(int index);
  // Writes text into the entry box as the display of the value now held.
  void ShowText(const QString& text);
  QString StepText(float step) const;
  void Close(bool accept);

  NumberEntryVars& vars_;
  NumberEntrySettings& settings_;
  NumberEntryView view_;
  int spinIndex_ = 0;
  bool noAutoRepeat_ = false;
  std::int16_t activeKind_ = 0;
  float insertValue_ = 0;
  double pressTime_ = 0;
  QString shownText_;    // what the dialog last wrote into the entry box
  float shownValue_ = 0; // the value that text shows
};

}  // namespace trinkora::carried
