#include "platform/mail/mime_message.h"

#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>

namespace trinkora::mail {

namespace {

// Bytes of UTF-8 per encoded word: 39 bytes are 52 base64 characters, so a word is 64
// characters and a folded line stays within the 76 that RFC 2047 allows, even after "Subject: ".
constexpr qsizetype kWordBytes = 39;
// Printable ASCII up to this length goes out as it is ("Subject: " plus it fits 78 columns).
constexpr qsizetype kPlainLimit = 66;
constexpr qsizetype kBase64Line = 76;

bool IsLineBreakOrControl(char16_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool IsPlainAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
  return true;
}

QByteArray Crlf() { return QByteArrayLiteral("\r\n"); }

// base64 in lines of 76 characters, each ended by CRLF. Empty content is one empty line: the
// CRLF before the next boundary belongs to the boundary, so the header block still ends.
QByteArray Base64Lines(const QByteArray& bytes) {
  if (bytes.isEmpty()) return Crlf();
  const QByteArray encoded = bytes.toBase64();
  QByteArray out;
  out.reserve(encoded.size() + encoded.size() / kBase64Line * 2 + 2);
  for (qsizetype at = 0; at < encoded.size(); at += kBase64Line)
    out += encoded.mid(at, kBase64Line) + Crlf();
  return out;
}

// UTF-8 bytes split into chunks of at most kWordBytes that never cut a character in two.
QList<QByteArray> Utf8Chunks(const QByteArray& utf8) {
  QList<QByteArray> chunks;
  QByteArray chunk;
  qsizetype at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, utf8.size() - at);
    if (chunk.size() + length > kWordBytes) {
      chunks << chunk;
      chunk.clear();
    }
    chunk += utf8.mid(at, length);
    at += length;
  }
  if (!chunk.isEmpty()) chunks << chunk;
  return chunks;
}

QByteArray EncodedWords(const QString& text) {
  QByteArray out;
  for (const QByteArray& chunk : Utf8Chunks(text.toUtf8())) {
    if (!out.isEmpty()) out += Crlf() + ' ';
    out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
  }
  return out;
}

QByteArray QuotedString(const QString& text) {
  QByteArray quoted = text.toLatin1();
  quoted.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + quoted + '"';
}

// A display name before an address: a quoted string when plain ASCII, else encoded words.
QByteArray DisplayName(const QString& name) {
  const QString line = OneLineHeaderText(name);
  if (IsPlainAscii(line) && !line.contains(QStringLiteral("=?")) && line.size() <= kPlainLimit)
    return QuotedString(line);
  return EncodedWords(line);
}

// A parameter of a content header carrying a file name: quoted when plain ASCII, else the
// RFC 2231 form with percent-encoded UTF-8.
QByteArray FileNameParameter(const char* parameter, const QString& fileName) {
  QString name = OneLineHeaderText(fileName);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  if (IsPlainAscii(name)) return QByteArray(parameter) + '=' + QuotedString(name);
  return QByteArray(parameter) + "*=UTF-8''" +
         name.toUtf8().toPercentEncoding(QByteArray(), QByteArrayLiteral("'*%()<>@,;:\\\"/[]?="));
}

QByteArray RfcDate(const QDateTime& date) {
  const int offset = date.offsetFromUtc() / 60;
  const int absolute = std::abs(offset);
  return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() +
         (offset < 0 ? " -" : " +") +
         QStringLiteral("%1%2").arg(absolute / 60, 2, 10, QLatin1Char('0'))
             .arg(absolute % 60, 2, 10, QLatin1Char('0')).toLatin1();
}

QByteArray SenderDomain(const QString& sender) {
  const QString address = CleanAddress(sender);
  const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
  const QString domain = at >= 0 ? address.mid(at + 1) : QString();
  return domain.isEmpty() ? QByteArrayLiteral("trinkora.invalid") : domain.toUtf8();
}

QByteArray TextWithCrlf(const QString& text) {
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'),
                                                                      QLatin1Char('\n'));
  return normal.toUtf8().replace("\n", "\r\n");
}

}  // namespace

QString OneLineHeaderText(const QString& text) {
  QString line;
  line.reserve(text.size());
  bool inRun = false;
  for (QChar c : text) {
    if (IsLineBreakOrControl(c.unicode())) {
      if (!inRun) line += QLatin1Char(' ');
      inRun = true;
      continue;
    }
    inRun = false;
    line += c;
  }
  return line;
}

QString CleanAddress(const QString& address) {
  QString clean;
  for (QChar c : OneLineHeaderText(address))
    if (!QStringLiteral(" \"<>,;()\\").contains(c)) clean += c;
  return clean;
}

QByteArray EncodeHeaderText(const QString& text) {
  const QString line = OneLineHeaderText(text);
  if (IsPlainAscii(line) && !line.contains(QStringLiteral("=?")) && line.size() <= kPlainLimit)
    return line.toLatin1();
  return EncodedWords(line);
}

QByteArray AttachmentContentType(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)
             ? QByteArrayLiteral("image/png")
             : QByteArrayLiteral("application/octet-stream");
}

QByteArray ComposeMimeMessage(const MailMessage& message, const QList<MailAttachment>& attachments,
                              const QDateTime& date, const QByteArray& uniqueId) {
  // "=_" never occurs in base64, so no part's content can contain the boundary.
  const QByteArray boundary = "=_trinkora_" + uniqueId;
  QByteArray to = CleanAddress(message.recipient).toUtf8();
  if (!OneLineHeaderText(message.recipientName).trimmed().isEmpty())
    to = DisplayName(message.recipientName) + " <" + to + '>';

  QByteArray text;
  text += "From: " + CleanAddress(message.sender).toUtf8() + Crlf();
  text += "To: " + to + Crlf();
  text += "Subject: " + EncodeHeaderText(message.subject) + Crlf();
  text += "Date: " + RfcDate(date) + Crlf();
  text += "Message-ID: <" + uniqueId + '@' + SenderDomain(message.sender) + '>' + Crlf();
  text += "MIME-Version: 1.0" + Crlf();
  text += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + Crlf();
  text += Crlf();
  text += "This is a message in MIME format." + Crlf();

  text += "--" + boundary + Crlf();
  text += "Content-Type: text/plain; charset=UTF-8" + Crlf();
  text += "Content-Transfer-Encoding: base64" + Crlf();
  text += Crlf();
  text += Base64Lines(TextWithCrlf(message.body));

  for (const MailAttachment& attachment : attachments) {
    text += "--" + boundary + Crlf();
    text += "Content-Type: " + AttachmentContentType(attachment.fileName) + "; " +
            FileNameParameter("name", attachment.fileName) + Crlf();
    text += "Content-Disposition: attachment; " +
            FileNameParameter("filename", attachment.fileName) + Crlf();
    text += "Content-Transfer-Encoding: base64" + Crlf();
    text += Crlf();
    text += Base64Lines(attachment.bytes);
  }
  text += "--" + boundary + "--" + Crlf();
  return text;
}

QByteArray NewMessageId() {
  QByteArray random(16, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 4);
  return random.toHex();
}

}  // namespace trinkora::mail
