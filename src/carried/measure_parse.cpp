/*
 * Reads a typed length with a character-class state machine. CheckMeasure upper-cases the trimmed
 * entry and chooses metric or imperial from the marks it holds. It then builds the
 * allowed-character string, whose positions give each character's class. A Parser walks the text
 * once: digits build n_, blanks and marks close a number into v_, unit marks move v_ into the
 * running total t_, and End adds the sign. A backspace in the text drops the text's last
 * character, and a fresh Parser starts over.
 */
#include "carried/measure_parse.h"

#include "carried/blank_trim.h"
#include "carried/single_float.h"

#include <cmath>

namespace trinkora::carried {

namespace {

constexpr double kInchesPerCentimetre = 0.393701;

enum Error : int {
  kNone = 0,
  kNoDenominator = 1,
  kInchesBeforeFeet = 2,
  kAlreadyFeet = 3,
  kAlreadyInches = 4,
  kUnexpected = 6,
  kUnknown = 7,
  kNumerOverDenom = 9,
  kMissing = 10,
};

// Codes without a text, kNone among them, give an empty string.
QString ErrorText(int code) {
  switch (code) {
    case kNoDenominator: return QStringLiteral("no denominator");
    case kInchesBeforeFeet: return QStringLiteral("inches before feet");
    case kAlreadyFeet: return QStringLiteral("already have feet");
    case kAlreadyInches: return QStringLiteral("already have inches");
    case kUnexpected: return QStringLiteral("unexpected data");
    case kUnknown: return QStringLiteral("unknown data");
    case kNumerOverDenom: return QStringLiteral("numer>denom");
    case kMissing: return QStringLiteral("missing data");
  }
  return {};
}

// Character classes: their 1-based position in the allowed characters.
enum Class : int {
  // Positions 1 to 10 are the digits, so class minus one is the digit's value. In metric M is
  // major and C minor; otherwise ' is major and " minor. Characters from extraKeys land at 18 or
  // beyond.
  kBlank = 11, kMajor = 12, kMinor = 13, kPoint = 14, kSlash = 15, kReturn = 16,
  kBackspace = 17, kFirstExtra = 18,
};

struct Outcome {
  enum Kind { Done, Failed, Restart } kind;
};

class Parser {
 public:
  // The total is kept in the minor unit: a metre is 100 centimetres and a foot 12 inches.
  Parser(QString& w, const QString& allowed, bool metric)
      : w_(w), allowed_(allowed), metric_(metric), majorFactor_(metric ? 100.0f : 12.0f) {}

  QString message;
  float inches = 0, centimetres = 0;

  // One pass over w_: Done with both results set, Failed with message set, or Restart after a
  // backspace shortened w_.
  Outcome::Kind Run() {
    Read();
    // Only a '-' as the first character sets the sign.
    if (!atEnd_ && cur_ == QLatin1Char('-')) {
      s_ = -1;
      Read();
    }
    for (;; Read()) {
      if (atEnd_) return End();
      // indexOf gives -1 for a character outside the allowed set, so it reaches kUnknown as class
      // 0.
      const int cls = static_cast<int>(allowed_.indexOf(cur_)) + 1;
      int error = kNone;
      if (cls >= 1 && cls <= 10) {
        error = Digit(cls - 1);
      } else if (cls == kBlank) {
        error = EndNumber();
      } else if (cls == kMajor) {
        error = Major();
      } else if (cls == kMinor) {
        error = Minor();
      } else if (cls == kPoint) {
        error = EndNumber();
        // A point after a number closed by a blank ("3 .5") is refused.
        if (!error && lastWasNumber_ && prev_ == QLatin1Char(' ')) error = kUnexpected;
        decimalPending_ = true;
      } else if (cls == kSlash) {
        error = Slash();
      } else if (cls == kReturn) {
        return End();
      } else if (cls == kBackspace) {
        // Restart re-parses the shortened text from the beginning.
        w_.chop(1);
        return Outcome::Restart;
      } else if (cls >= kFirstExtra) {
        // An extra key ends parsing with the key itself as the message.
        message = cur_;
        return Outcome::Failed;
      } else {
        error = kUnknown;
      }
      if (error) return Fail(error);
    }
  }

 private:
  // pos_ is 1-based. Stepping past the end sets atEnd_ and keeps cur_, but prev_ still takes the
  // last character.
  void Read() {
    prev_ = cur_;
    if (pos_ > w_.size()) {
      atEnd_ = true;
      return;
    }
    cur_ = w_[pos_ - 1];
    ++pos_;
  }

  Outcome::Kind Fail(int code) {
    // pos_ already points one past the current character, so for "3X4" the message ends in "3X4".
    message = ErrorText(code) + QLatin1Char('\r') + w_.left(pos_);
    return Outcome::Failed;
  }

  int Digit(int d) {
    if (!inNumber_) {
      if (closed_) return kUnexpected;
      // A second number after a whole one, like the 1 in "6 1/2", starts as a fraction numerator.
      if (wholeDone_ && !decimalPending_) fractionPending_ = true;
      // A digit after a point with a blank between ("3. 5") is refused.
      if (decimalPending_ && prev_ == QLatin1Char(' ')) return kUnexpected;
      inNumber_ = true;
      anyDigit_ = true;
    }
    ++d_;
    n_ = n_ * 10.0f + static_cast<float>(d);
    // A number too long for a float is refused rather than read as infinite.
    return std::isfinite(n_) ? kNone : kUnexpected;
  }

  int EndNumber() {
    if (!inNumber_) return kNone;
    // In a fraction, q_ holds the numerator and n_ the denominator. "6 1/2" adds 1/2 to v_ = 6,
    // giving 6.5. "3/2" fails with numer>denom.
    if (fractionPending_) {
      if (n_ == 0) return kNoDenominator;
      // A second number with no slash ("6 1") arrives with q_ still 0 and is refused.
      if (q_ == 0) return kUnexpected;
      if (n_ < q_) return kNumerOverDenom;
      v_ += q_ / n_;
      fractionPending_ = false;
      closed_ = true;
    } else if (decimalPending_) {
      // Digits after the point are scaled by 10^d_, e.g. "3.25" has n_ 25 and d_ 2.
      if (d_ > 0) v_ = ToSingle(static_cast<double>(v_) + static_cast<double>(n_) / std::pow(10.0, d_));
      decimalPending_ = false;
      closed_ = true;
    } else {
      v_ = n_;
      wholeDone_ = true;
    }
    lastWasNumber_ = true;
    inNumber_ = false;
    n_ = 0;
    d_ = 0;
    return kNone;
  }

  // A major mark must come before any minor mark and only once. "2M50C" makes t_ 200, then 250.
  int Major() {
    if (int e = EndNumber()) return e;
    if (seenMinor_) return kInchesBeforeFeet;
    if (seenMajor_) return kAlreadyFeet;
    seenMajor_ = true;
    lastWasNumber_ = false;
    // Cleared so that the next number, like the 3 in "6' 3 1/2", is read as whole rather than as a
    // numerator.
    wholeDone_ = false;
    t_ = v_ * majorFactor_;
    v_ = 0;
    return Fits(t_) ? kNone : kUnexpected;
  }

  int Minor() {
    if (int e = EndNumber()) return e;
    if (seenMinor_) return kAlreadyInches;
    seenMinor_ = true;
    t_ += v_;
    // Closing makes any later digit fail with kUnexpected.
    closed_ = true;
    v_ = 0;
    lastWasNumber_ = false;
    return Fits(t_) ? kNone : kUnexpected;
  }

  // Refused after a closed number, inside a decimal, or as a second slash. A numerator of 0, or no
  // numerator ("/4"), gives missing data.
  int Slash() {
    if (closed_ || decimalPending_ || (fractionPending_ && q_ != 0)) return kUnexpected;
    if (n_ == 0) return kMissing;
    d_ = 0;
    fractionPending_ = true;
    q_ = n_;
    n_ = 0;
    inNumber_ = true;
    return kNone;
  }

  Outcome::Kind End() {
    if (int e = EndNumber()) return Fail(e);
    if (!anyDigit_) {
      message = QStringLiteral("\r");
      return Outcome::Failed;
    }
    // A trailing unmarked number is added to t_, e.g. "6' 3" gives 72 + 3 = 75 inches.
    const float total = (lastWasNumber_ ? t_ + v_ : t_) * static_cast<float>(s_);
    // Both results must be numbers a float holds: a length past the range (a long run of
    // digits before a unit mark) is refused, never handed on as an infinity.
    const float in = metric_ ? ToSingle(static_cast<double>(total) * kInchesPerCentimetre) : total;
    const float cm = metric_ ? total : ToSingle(static_cast<double>(total) / kInchesPerCentimetre);
    if (!Fits(total) || !Fits(in) || !Fits(cm)) return Fail(kUnexpected);
    inches = in;
    centimetres = cm;
    return Outcome::Done;
  }

  static bool Fits(float x) { return std::isfinite(x); }

  QString& w_;
  const QString& allowed_;
  const bool metric_;
  const float majorFactor_;
  float n_ = 0, v_ = 0, t_ = 0, q_ = 0;
  int d_ = 0, s_ = 1;
  bool inNumber_ = false, wholeDone_ = false, fractionPending_ = false, decimalPending_ = false,
       closed_ = false, seenMajor_ = false, seenMinor_ = false, lastWasNumber_ = false,
       anyDigit_ = false, atEnd_ = false;
  qsizetype pos_ = 1;
  QChar cur_, prev_;
};

}  // namespace

void CheckMeasure(const QString& entry, std::int16_t metricDefault, const QString& extraKeys,
                  QString& message, float& inches, float& centimetres) {
  QString w = TrimBlanks(entry).toUpper();
  bool metric = metricDefault != 0;
  // C or M anywhere makes the entry metric even when it also holds ' or ", and either mark
  // overrides metricDefault.
  if (w.contains(QLatin1Char('\'')) || w.contains(QLatin1Char('"'))) metric = false;
  if (w.contains(QLatin1Char('C')) || w.contains(QLatin1Char('M'))) metric = true;
  // The order of this string sets the classes in the Class enum; the return and backspace
  // characters must stay at positions 16 and 17.
  const QString allowed = (metric ? QStringLiteral("0123456789 MC./") : QStringLiteral("0123456789 '\"./")) +
                          QLatin1Char('\r') + QLatin1Char('\b') + extraKeys;
  message.clear();
  // Each restart works on a text one character shorter with a fresh Parser, so no state carries
  // over and the loop ends.
  for (;;) {
    Parser parser(w, allowed, metric);
    const auto outcome = parser.Run();
    if (outcome == Outcome::Restart) continue;  // w is one character shorter
    if (outcome == Outcome::Failed) {
      message = parser.message;
      return;
    }
    // The outputs are written only on Done, so a failed entry leaves the caller's values as they
    // were.
    inches = parser.inches;
    centimetres = parser.centimetres;
    return;
  }
}

}  // namespace trinkora::carried
