/*
 * Backs a number entry dialog for plain numbers and lengths. Activate fills view_ from vars_ and
 * settings_, and the step buttons, with their auto-repeat, change vars_.EntryValue. Ok, OkNext,
 * Enter and Cancel write the result back and hide the dialog. shownText_ and shownValue_ hold the
 * last text the dialog wrote, so Ok can tell an untouched box from an edited one. Lengths are kept
 * in inches and shown with FormatMeasureCompact. Edited length text is read by CheckMeasure, plain
 * numbers by LeadingNumber.
 */
#include "carried/number_entry.h"

#include "carried/measure_format.h"
#include "carried/measure_parse.h"
#include "carried/single_float.h"
#include "common/number_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace trinkora::carried {

namespace {

constexpr double kInchesPerCentimetre = 0.393701;

}  // namespace

// Only Increment1 values -5, -7 and 0 pick a pair; any other value gives nullopt. Metric pairs are
// divided by 2.54 for a length, e.g. -5 gives 1 and 10, held as about 0.3937 and 3.937.
std::optional<std::pair<float, float>> DefaultIncrements(float increment1, std::int16_t measureUnits,
                                                         bool isLength, float defaultIncrement) {
  const bool metric = measureUnits != 0;
  std::pair<float, float> steps;
  if (increment1 == -5.0f) steps = metric ? std::pair{1.0f, 10.0f} : std::pair{0.5f, 12.0f};
  else if (increment1 == -7.0f) steps = metric ? std::pair{100.0f, 500.0f} : std::pair{12.0f, 60.0f};
  else if (increment1 == 0.0f)
    steps = metric ? std::pair{defaultIncrement, 10.0f * defaultIncrement}
                   : std::pair{defaultIncrement, 12.0f};
  else return std::nullopt;
  if (metric && isLength) {
    steps.first = ToSingle(steps.first / 2.54);
    steps.second = ToSingle(steps.second / 2.54);
  }
  return steps;
}

// A leading point gets a zero: ".5" becomes "0.5" and "-.25" becomes "-0.25".
QString PlainNumberText(float value) {
  QString text = StrNum(value).trimmed();
  if (text.startsWith(QLatin1Char('.'))) text.prepend(QLatin1Char('0'));
  else if (text.startsWith(QLatin1String("-."))) text.insert(1, QLatin1Char('0'));
  return text;
}

// Blanks and tabs are skipped among the digits, so "1 2.5" reads 12.5. It takes one sign, one
// point, and an exponent only when the exponent has digits. It stops at the first other character,
// and text without a digit gives 0.
double LeadingNumber(const QString& text) {
  std::string digits;
  qsizetype i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  };
  // Only ASCII digits are taken, since each is narrowed to a char for strtod.
  const auto isDigit = [&] { return i < text.size() && text[i].isDigit() && text[i].unicode() < 128; };
  skipBlanks();
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
    digits += static_cast<char>(text[i++].unicode());
  bool point = false, any = false;
  for (;; ++i) {
    skipBlanks();
    if (isDigit()) {
      digits += static_cast<char>(text[i].unicode());
      any = true;
    } else if (!point && i < text.size() && text[i] == QLatin1Char('.')) {
      digits += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!any) return 0;
  if (i < text.size() && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
    std::string exponent = "e";
    qsizetype j = i + 1;
    if (j < text.size() && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
      exponent += static_cast<char>(text[j++].unicode());
    bool expDigits = false;
    while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128) {
      exponent += static_cast<char>(text[j++].unicode());
      expDigits = true;
    }
    if (expDigits) digits += exponent;
  }
  const double value = std::strtod(digits.c_str(), nullptr);
  // An exponent past double range such as "1e999" gives infinity from strtod, which comes back as
  // 0.
  return std::isfinite(value) ? value : 0.0;
}

void NumberEntry::Activate() {
  view_.Hidden = false;
  view_.EntryMessage.clear();
  ShowText(vars_.MeasureEntry ? FormatMeasureCompact(vars_.EntryValue, settings_.MeasureUnits)
                              : PlainNumberText(vars_.EntryValue));
  activeKind_ = vars_.EntryKind;
  view_.GreenRaftVisible = false;
  view_.IngVisible = false;
  view_.FocHighlighted = false;
  view_.DynaOn = false;
  view_.ScaleVisible = vars_.OfferScaleInsert;
  // Insert is offered only for kinds below 3.
  view_.InsertVisible = vars_.OfferScaleInsert && activeKind_ < 3;
  // The offer is used up here, so the next opening shows Scale only when the caller sets it again.
  vars_.OfferScaleInsert = false;
  vars_.InsertState = 0;
  view_.OkNextVisible = vars_.ShowOkNext;
  // A default pair replaces both increments; otherwise the increments the caller set stand.
  if (const auto steps = DefaultIncrements(vars_.Increment1, settings_.MeasureUnits,
                                           vars_.MeasureEntry, settings_.DefaultIncrement)) {
    vars_.Increment1 = steps->first;
    vars_.Increment2 = steps->second;
  }
  view_.Label1 = StepText(vars_.Increment1);
  view_.Label2 = StepText(vars_.Increment2);
  vars_.OkNextChosen = false;
  // Scale sets OfferScaleInsert back to true and hides both buttons.
  if (vars_.ScaleOnOpen) Scale();
}

QString NumberEntry::StepText(float step) const {
  return vars_.MeasureEntry ? FormatMeasureCompact(step, settings_.MeasureUnits).trimmed()
                            : PlainNumberText(step);
}

// Indices 0 and 1 step down and up by Increment1, 2 and 3 by Increment2, and 4 to 7 set the value
// to minus or plus an increment.
void NumberEntry::Step(int index, bool repeating) {
  float& v = vars_.EntryValue;
  const float inc = index == 0 || index == 1 ? vars_.Increment1 : vars_.Increment2;
  switch (index) {
    case 0:
    case 2: {
      const float t = v - inc;
      v = t;
      // While repeating, a step that would reach zero or below is undone. With value 1 and step
      // 0.5, the value goes to 0.5, then 0 is undone back to 0.5.
      if (repeating) {
        if (t <= 0) v = t + inc;
      } else if (vars_.MeasureEntry) {
        if (t <= 0) v = settings_.ClampAtZero ? 0.0f : t + inc;
      } else if (t < 0 && settings_.ClampAtZero) {
        v = 0;
      }
      break;
    }
    case 1:
    case 3: v += inc; break;
    case 4: v = -vars_.Increment1; break;
    case 5: v = vars_.Increment1; break;
    case 6: v = -vars_.Increment2; break;
    case 7: v = vars_.Increment2; break;
    default: return;
  }
  ShowValue(index);
}

void NumberEntry::ShowValue(int index) {
  float& v = vars_.EntryValue;
  if (!vars_.MeasureEntry) {
    // Kind ±6 values are brought into 0 to 360 with one adjustment each way, e.g. 370 becomes 10
    // and -10 becomes 350.
    if (std::abs(vars_.EntryKind) == 6) {
      if (v >= 360) v -= 360;
      if (v < 0) v += 360;
    }
    ShowText(PlainNumberText(v));
  } else if (index <= 3) {
    ShowText(FormatMeasureCompact(v, settings_.MeasureUnits));
  }
}

// Records what was written and for which value; Ok compares the box against this.
void NumberEntry::ShowText(const QString& text) {
  view_.Text1 = text;
  shownText_ = text;
  shownValue_ = vars_.EntryValue;
}

// Indices outside 0 to 7 are ignored. The press time starts the repeat delay, and DynaOn enables
// repeating unless noAutoRepeat_ is set.
void NumberEntry::StepPress(int index, double now) {
  if (index < 0 || index > 7) return;
  spinIndex_ = index;
  pressTime_ = now;
  Step(index, false);
  if (!noAutoRepeat_) view_.DynaOn = true;
}

// Nothing happens until kRepeatDelay has passed since the press. A released button stops
// repeating, and each later tick steps once with repeating set.
void NumberEntry::RepeatTick(double now, bool leftButtonDown) {
  if (!view_.DynaOn || now - pressTime_ < kRepeatDelay) return;
  if (!leftButtonDown) {
    view_.DynaOn = false;
    return;
  }
  Step(spinIndex_, true);
}

// '+' steps up like index 1, or index 3 with Shift, without starting auto-repeat. Any other
// character returns false for the caller to handle.
bool NumberEntry::TypedCharacter(QChar c, bool shift, double now) {
  if (c != QLatin1Char('+')) return false;
  noAutoRepeat_ = true;
  StepPress(shift ? 3 : 1, now);
  noAutoRepeat_ = false;
  return true;
}

void NumberEntry::Enter() {
  Ok();
  // Set after Ok returns, whether or not Ok closed the dialog.
  vars_.OkNextChosen = true;
}

void NumberEntry::Ok() {
  // These are cleared before the box is read, so even a rejected entry resets them. The next
  // Activate then takes default increments for Increment1 0.
  vars_.ShowOkNext = false;
  vars_.EntryKind = 0;
  vars_.Increment1 = 0;
  if (view_.Text1 == shownText_) {
    // The box still holds what the dialog wrote: a display form, cut to six characters for a
    // length and to seven digits for a plain number, so reading it back would change a value
    // the user never touched. The value it was written for stands.
    vars_.EntryValue = shownValue_;
    if (vars_.MeasureEntry)
      vars_.EntryCentimetres = ToSingle(static_cast<double>(shownValue_) / kInchesPerCentimetre);
  } else if (vars_.MeasureEntry) {
    QString message;
    // CheckMeasure writes EntryValue and EntryCentimetres only when the text reads cleanly.
    CheckMeasure(view_.Text1, settings_.MetricEntryDefault, QString(), message, vars_.EntryValue,
                 vars_.EntryCentimetres);
    // On an error the message is shown and the dialog stays open.
    if (!message.isEmpty()) {
      view_.EntryMessage = message;
      return;
    }
  } else {
    // Only the leading number counts, so "12abc" gives 12.
    vars_.EntryValue = ToSingle(LeadingNumber(view_.Text1));
  }
  Close(true);
}

// EntryValue keeps what the steps made of it; only the Ok path reads the box.
void NumberEntry::Cancel() {
  vars_.ShowOkNext = false;
  vars_.EntryKind = 0;
  vars_.Increment1 = 0;
  view_.Text1.clear();
  shownText_.clear();
  vars_.OkNextChosen = false;
  Close(false);
}

void NumberEntry::Close(bool) {
  view_.Hidden = true;
  view_.DynaOn = false;
  // Cleared so the next opening is a plain number entry unless the caller sets MeasureEntry again.
  vars_.MeasureEntry = false;
}

void NumberEntry::OkNext() {
  // Set before Ok, so the flag is true even when Ok keeps the dialog open.
  vars_.OkNextChosen = true;
  Ok();
}

void NumberEntry::Scale() {
  vars_.OfferScaleInsert = true;
  view_.ScaleVisible = view_.InsertVisible = false;
  view_.Ing = QStringLiteral("Scaling");
  view_.IngVisible = true;
}

void NumberEntry::Insert() {
  view_.FocHighlighted = true;
  vars_.InsertState = 1;
  settings_.InsertingFlag = true;
  view_.ScaleVisible = view_.InsertVisible = false;
  view_.Ing = QStringLiteral("Inserting");
  view_.IngVisible = true;
  // Kind 1 offers left and right with the first caption selected; other kinds offer above and
  // below with the second selected.
  if (activeKind_ == 1) {
    view_.InsDirSelected = 0;
    view_.InsDirCaptions[1] = QStringLiteral("left");
    view_.InsDirCaptions[2] = QStringLiteral("right");
  } else {
    view_.InsDirSelected = 1;
    view_.InsDirCaptions[1] = QStringLiteral("above");
    view_.InsDirCaptions[2] = QStringLiteral("below");
  }
  view_.GreenRaftVisible = true;
  // Snapshot of the value at Insert; InsertOk puts it back.
  insertValue_ = vars_.EntryValue;
}

void NumberEntry::InsertOk() {
  view_.FocHighlighted = false;
  view_.GreenRaftVisible = false;
  vars_.EntryValue = insertValue_;
  vars_.InsertState = 2;
}

void NumberEntry::InsertHelp() {
  view_.FocHighlighted = false;
  vars_.EntryValue = 0;
}

void NumberEntry::StepLabelAnswered(int pair, const std::optional<QString>& answer) {
  // A missing answer, "CANCEL", or a pair outside 0 and 1 is ignored.
  if (!answer || *answer == QLatin1String("CANCEL") || pair < 0 || pair > 1) return;
  float step = 0;
  QString caption;
  if (vars_.MeasureEntry) {
    QString message;
    float inches = 0, centimetres = 0;
    // MeasureUnits serves as the metric default here. An unreadable answer gives a step of 1 inch,
    // and the caption is rebuilt from the step.
    CheckMeasure(*answer, settings_.MeasureUnits, QString(), message, inches, centimetres);
    step = message.isEmpty() ? inches : 1.0f;
    caption = FormatMeasureCompact(step, settings_.MeasureUnits).trimmed();
  } else {
    // For plain numbers the caption is the answer as typed, while the step is its leading number.
    caption = *answer;
    step = ToSingle(LeadingNumber(*answer));
  }
  if (pair == 0) {
    vars_.Increment1 = step;
    view_.Label1 = caption;
    // Only the first pair is remembered as DefaultIncrement, which DefaultIncrements uses when
    // Increment1 is 0.
    settings_.DefaultIncrement = step;
  } else {
    vars_.Increment2 = step;
    view_.Label2 = caption;
  }
}

}  // namespace trinkora::carried
