/*
 * Writes whole numbers with QString::number and floating ones with std::to_chars in general
 * format, which ignores the locale, then shapes both into the program's sign and point form.
 */
#include "common/number_text.h"

#include <charconv>
#include <cmath>

namespace trinkora {

namespace {

QString WithSign(QString digits, bool negative) {
  return negative ? digits : QLatin1Char(' ') + digits;
}

QString FloatText(double value, int significantDigits) {
  // Zero (negative zero included) and the non-finite values never reach to_chars; NaN and the
  // infinities get fixed words.
  if (value == 0.0 || !std::isfinite(value)) {
    if (std::isnan(value)) return QStringLiteral(" NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Inf") : QStringLiteral(" Inf");
    return QStringLiteral(" 0");
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                              significantDigits);
  QString text = QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
  text.replace(QLatin1Char('e'), QLatin1Char('E'));
  const bool negative = text.startsWith(QLatin1Char('-'));
  if (negative) text.remove(0, 1);
  // The sign comes off first so the leading zero can go: -0.25 reads -0.25, then 0.25, then .25,
  // and leaves as -.25.
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  return negative ? QLatin1Char('-') + text : QLatin1Char(' ') + text;
}

}  // namespace

QString StrNum(std::int64_t value) { return WithSign(QString::number(value), value < 0); }
QString StrNum(std::int32_t value) { return StrNum(static_cast<std::int64_t>(value)); }
QString StrNum(std::int16_t value) { return StrNum(static_cast<std::int64_t>(value)); }
QString StrNum(float value) { return FloatText(static_cast<double>(value), 7); }
QString StrNum(double value) { return FloatText(value, 15); }

}  // namespace trinkora
