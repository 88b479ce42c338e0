#pragma once
// A small reader of composed messages for the tests: header lines, RFC 2047 decoding and the
// parts of a multipart body, written apart from the composer so its faults show.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace trinkora::mail::testing {

struct MimePart {
  QByteArray headers;  // raw header block, CRLF separated
  QByteArray body;     // decoded (base64) content
};

struct ParsedMessage {
  QList<QByteArray> headerLines;  // raw lines, folding kept as separate lines
  QList<MimePart> parts;
};

// The value of the first header called name (unfolded), empty when absent.
inline QByteArray HeaderValue(const QList<QByteArray>& lines, const QByteArray& name) {
  const QByteArray prefix = name.toLower() + ':';
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!lines[i].toLower().startsWith(prefix)) continue;
    QByteArray value = lines[i].mid(prefix.size());
    for (qsizetype j = i + 1; j < lines.size() && (lines[j].startsWith(' ') || lines[j].startsWith('\t')); ++j)
      value += lines[j];
    return value.trimmed();
  }
  return {};
}

// RFC 2047 words (UTF-8, B) decoded; blanks between adjacent words dropped as the RFC says.
inline QString DecodeHeader(const QByteArray& value) {
  static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QString text = QString::fromLatin1(value);
  QByteArray out;
  qsizetype at = 0;
  bool lastWasWord = false;
  auto it = word.globalMatch(text);
  while (it.hasNext()) {
    const auto match = it.next();
    const QString between = text.mid(at, match.capturedStart() - at);
    if (!(lastWasWord && between.trimmed().isEmpty())) out += between.toUtf8();
    out += QByteArray::fromBase64(match.captured(1).toLatin1());
    at = match.capturedEnd();
    lastWasWord = true;
  }
  out += text.mid(at).toUtf8();
  return QString::fromUtf8(out);
}

inline ParsedMessage ParseMessage(const QByteArray& text) {
  ParsedMessage parsed;
  const qsizetype end = text.indexOf("\r\n\r\n");
  parsed.headerLines = text.left(end).split('\n');
  for (QByteArray& line : parsed.headerLines) line.chop(line.endsWith('\r') ? 1 : 0);
  static const QRegularExpression boundaryRe(QStringLiteral(R"(boundary="([^"]+)\")"));
  const auto match =
      boundaryRe.match(QString::fromLatin1(HeaderValue(parsed.headerLines, "Content-Type")));
  if (!match.hasMatch()) return parsed;
  const QByteArray delimiter = "\r\n--" + match.captured(1).toLatin1();
  QByteArray rest = text.mid(end);
  qsizetype from = rest.indexOf(delimiter);
  while (from >= 0) {
    const qsizetype start = from + delimiter.size();
    if (rest.mid(start, 2) == "--") break;
    const qsizetype next = rest.indexOf(delimiter, start);
    const QByteArray chunk = rest.mid(start + 2, next - start - 2);
    const qsizetype split = chunk.indexOf("\r\n\r\n");
    parsed.parts.append({chunk.left(split), QByteArray::fromBase64(chunk.mid(split + 4))});
    from = next;
  }
  return parsed;
}

}  // namespace trinkora::mail::testing
