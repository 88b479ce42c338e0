/*
 * Turns a length in inches into display text. FormatMeasure rounds the value to a single, splits
 * off the sign and hands the magnitude to Metric or FeetAndInches, which write raw text where ';'
 * joins feet to inches. When tidy ends as kTidy, Finish removes the blanks and sizes compact text.
 * Both helpers write decimals, tidy and altUnit back, so compact settings reach the caller's
 * variables.
 */
#include "carried/measure_format.h"

#include "carried/single_float.h"
#include "common/number_text.h"

#include <cmath>

namespace trinkora::carried {

namespace {

constexpr double kInchesPerCentimetre = 0.393701;

// Blanks go first and ';' becomes a space afterwards, so only the feet-inch joiner survives as a
// space. Compact text is cut to six characters or padded on the left, e.g. "6';3\"" becomes " 6'
// 3\"".
QString Finish(const QString& raw, bool compact, bool trailBlank) {
  QString text;
  for (QChar c : raw) {
    if (c == QLatin1Char(' ')) continue;
    text += c == QLatin1Char(';') ? QLatin1Char(' ') : c;
  }
  if (!compact) return text;
  if (trailBlank) return text.trimmed() + QLatin1Char(' ');
  if (text.size() > 6) return text.left(6);
  return text.rightJustified(6, QLatin1Char(' '));
}

// Compact forces two decimals, but the centimetre branch then sets one. E.g. 10 in is 25.4 cm,
// under 99.999, so it gives "25.4c"; a larger value is divided into metres.
QString Metric(float v, const QString& sign, bool compact, std::int16_t& decimals, bool altUnit,
               std::int16_t units, std::int16_t& tidy) {
  float m = ToSingle(static_cast<double>(v) / kInchesPerCentimetre);
  if (units > 0) m = ToSingle(std::floor(static_cast<double>(m) + 0.5));
  if (compact) {
    tidy = kTidy;
    decimals = 2;
  }
  if (altUnit) m /= 100.0f;
  // The leading blank here is one that Finish removes when tidying.
  if (m == 0.0f) return sign + (altUnit ? QStringLiteral(" 0m") : QStringLiteral(" 0c"));
  QChar unit = QLatin1Char('m');
  if (m < 99.999f && !altUnit) {
    unit = QLatin1Char('c');
    decimals = 1;
  } else if (!altUnit) {
    m /= 100.0f;
  }
  // Rounds half up to decimals places.
  const double scale = std::pow(10.0, decimals);
  m = ToSingle(std::floor(static_cast<double>(m) * scale + 0.5) / scale);
  return sign + StrNum(m) + unit;
}

// m is in inches, e.g. 30 in at two decimals gives 2.5'.
QString DecimalFeet(float m, const QString& sign, double scale) {
  const double feet = std::floor(static_cast<double>(m) / 12.0 * scale + 0.5) / scale;
  return sign + StrNum(feet) + QLatin1Char('\'');
}

QString FeetAndInches(float m, const QString& sign, bool compact, std::int16_t& decimals,
                      bool& altUnit, std::int16_t& tidy) {
  if (compact) {
    tidy = kTidy;
    decimals = 2;
    altUnit = false;
  }
  const double scale = std::pow(10.0, decimals);
  if (altUnit) return DecimalFeet(m, sign, scale);
  const float half = ToSingle(0.5 / scale);
  float ft = std::floor(m / 12.0f);
  float inch = m - 12.0f * ft;
  if (inch > 12.0f - half) {
    inch = 0.0f;
    ft += 1.0f;
  }
  const float r = ToSingle(std::floor(static_cast<double>(inch) * scale + 0.5) / scale);
  // Whole feet with no inches are shown as decimal feet rather than as feet followed by 0".
  if (r == 0.0f && ft != 0.0f) return DecimalFeet(m, sign, scale);
  QString text = sign;
  if (ft != 0.0f) text += StrNum(ft) + QStringLiteral("';");
  return text + StrNum(r) + QLatin1Char('"');
}

}  // namespace

QString FormatMeasure(double value, bool compact, std::int16_t& decimals, bool& altUnit,
                      std::int16_t units, std::int16_t& tidy) {
  bool trailBlank = false;
  // kTidyTrailBlank is turned into kTidy here, so the helpers and the caller see kTidy afterwards.
  if (tidy == kTidyTrailBlank) {
    trailBlank = true;
    tidy = kTidy;
  }
  const float length = ToSingle(value);
  const QString sign = length < 0 ? QStringLiteral("-") : QString();
  const float v = std::fabs(length);
  const QString raw = units != 0 ? Metric(v, sign, compact, decimals, altUnit, units, tidy)
                                 : FeetAndInches(v, sign, compact, decimals, altUnit, tidy);
  // Compact mode sets tidy to kTidy inside the helpers, so compact text is always finished.
  return tidy == kTidy ? Finish(raw, compact, trailBlank) : raw;
}

QString FormatMeasureCompact(double value, std::int16_t units) {
  std::int16_t decimals = 0, tidy = kTidy;
  bool altUnit = false;
  return FormatMeasure(value, true, decimals, altUnit, units, tidy);
}

}  // namespace trinkora::carried
