/*
 * Splits text into items and lines and turns items into checked numbers; FieldReader reads the
 * items of one text in order, one per call.
 */
#include "common/text_fields.h"

#include "common/rounding.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace trinkora {

namespace {

bool IsSeparator(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('\t') ||
         c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

}  // namespace

QStringList SplitFields(const QString& text) {
  QStringList fields;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    // A quoted item runs to the next quote, without the quotes, and may be empty; unclosed, it
    // takes the rest: a,"b c" gives a and b c.
    if (text[i] == QLatin1Char('"')) {
      const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
      const qsizetype end = close < 0 ? n : close;
      fields << text.mid(i + 1, end - i - 1);
      i = close < 0 ? n : close + 1;
      continue;
    }
    // Unquoted, only a separator ends an item, so a quote inside it stays.
    qsizetype j = i;
    while (j < n && !IsSeparator(text[j])) ++j;
    fields << text.mid(i, j - i);
    i = j;
  }
  return fields;
}

QStringList SplitLines(const QString& text) {
  QString unified = text;
  // CR LF becomes LF first, so it ends one line, not two.
  unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = unified.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
  return lines;
}

std::optional<double> ParseNumber(const QString& field) {
  QByteArray bytes = field.trimmed().toLatin1();
  // from_chars refuses a leading +.
  if (bytes.startsWith('+')) bytes.remove(0, 1);
  if (bytes.isEmpty()) return std::nullopt;
  double value = 0;
  const char* begin = bytes.constData();
  const char* end = begin + bytes.size();
  auto result = std::from_chars(begin, end, value, std::chars_format::general);
  // All of the item must parse, so 12x fails; inf and nan fail the finiteness test.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<QString> FieldReader::Text() {
  if (AtEnd()) return std::nullopt;
  return fields_[next_++];
}

std::optional<double> FieldReader::Number() {
  if (AtEnd()) return std::nullopt;
  // The item is used up even when it is no number.
  return ParseNumber(fields_[next_++]);
}

std::optional<float> FieldReader::Float() {
  auto value = Number();
  if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*value);
}

std::optional<std::int16_t> FieldReader::Int16() {
  auto value = Number();
  if (!value) return std::nullopt;
  // 2.5 gives 2; 40000 gives nullopt.
  return ToInt16(*value);
}

std::optional<std::int32_t> FieldReader::Int32() {
  auto value = Number();
  if (!value) return std::nullopt;
  return ToInt32(*value);
}

}  // namespace trinkora
