#include "common/win1252.h"

#include <QList>

namespace trinkora {

namespace {

// Code points of the bytes 0x80 to 0x9F. The five bytes the code page leaves undefined map to
// the control character of the same number, as Windows itself converts them.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

QByteArray ToWin1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (char32_t c : text.toUcs4()) bytes.append(ByteOf(c));
  return bytes;
}

QString FromWin1252(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    text.append(u >= 0x80 && u < 0xA0 ? QChar(kHigh[u - 0x80]) : QChar(u));
  }
  return text;
}

QByteArray ToFixedWin1252(const QString& text, int length) {
  QByteArray bytes = ToWin1252(text).left(length);
  if (bytes.size() < length) bytes.append(length - bytes.size(), ' ');
  return bytes;
}

QString FromFixedWin1252(QByteArrayView bytes) {
  // Blanks are the padding; NULs fill a string that was never assigned.
  qsizetype end = bytes.size();
  while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
  return FromWin1252(bytes.first(end));
}

}  // namespace trinkora
