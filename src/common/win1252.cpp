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

bool Holds(char32_t c) { return ByteOf(c) != '?' || c == U'?'; }

// Letters with a stroke or bar have no decomposition; these stand for them.
struct Plain {
  char32_t letter;
  char16_t plain;
};
constexpr Plain kStroked[] = {
    {0x0110, u'D'}, {0x0111, u'd'}, {0x0126, u'H'}, {0x0127, u'h'}, {0x0131, u'i'},
    {0x0141, u'L'}, {0x0142, u'l'}, {0x0166, u'T'}, {0x0167, u't'}, {0x0180, u'b'},
    {0x0197, u'I'}, {0x01B5, u'Z'}, {0x01B6, u'z'}, {0x01E4, u'G'}, {0x01E5, u'g'},
    {0x0268, u'i'}};

// Text from some systems comes decomposed (e and a combining acute): composed, it is the é
// the code page holds.
QList<uint> Composed(const QString& text) {
  return text.normalized(QString::NormalizationForm_C).toUcs4();
}

}  // namespace

QStringList Win1252Missing(const QString& text) {
  QStringList missing;
  for (char32_t c : Composed(text)) {
    if (Holds(c)) continue;
    const QString one = QString::fromUcs4(&c, 1);
    if (!missing.contains(one)) missing.append(one);
  }
  return missing;
}

QString NearestWin1252(char32_t c) {
  for (const Plain& p : kStroked)
    if (p.letter == c) return QString(QChar(p.plain));
  // The compatibility decomposition without its combining marks: every part must be held.
  const QString parts = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
  QString nearest;
  for (char32_t part : parts.toUcs4()) {
    const QChar::Category kind = QChar::category(part);
    if (kind == QChar::Mark_NonSpacing || kind == QChar::Mark_SpacingCombining ||
        kind == QChar::Mark_Enclosing)
      continue;
    if (!Holds(part)) return {};
    nearest.append(QString::fromUcs4(&part, 1));
  }
  return nearest;
}

QString ToNearestWin1252(const QString& text) {
  QString out;
  bool dropped = false;  // a character was just left out
  for (char32_t c : Composed(text)) {
    if (Holds(c)) {
      const bool blank = c == U' ';
      if (!(dropped && blank && (out.isEmpty() || out.back() == QLatin1Char(' '))))
        out.append(QString::fromUcs4(&c, 1));
      if (!blank) dropped = false;
      continue;
    }
    const QString nearest = NearestWin1252(c);
    out.append(nearest);
    dropped = nearest.isEmpty();
  }
  if (dropped)
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
  return out;
}

QByteArray ToWin1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (char32_t c : Composed(text)) bytes.append(ByteOf(c));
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
