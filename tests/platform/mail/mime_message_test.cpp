/*
 * Checks the MIME composer by composing fixed messages and reading them back through the separate
 * probe in mime_probe.h. The date and the Message-ID token are pinned, so the output repeats from
 * run to run. Each test builds a MailMessage with Message, changes the fields it cares about,
 * composes it with Compose and inspects what ParseMessage returns: the header lines, the decoded
 * header values or the decoded parts. The cases cover header order and values, line breaks and
 * control characters put into the subject, the display name and both addresses, the limits on RFC
 * 2047 words, display-name quoting, body line endings, and the order, types and bytes of
 * attachments.
 */
#include "platform/mail/mime_message.h"

#include "mime_probe.h"

#include <gtest/gtest.h>

namespace trinkora::mail {
namespace {

using testing::DecodeHeader;
using testing::HeaderValue;
using testing::ParseMessage;

// A fixed timestamp one hour east of UTC (offset 3600 seconds), so the Date header is a known
// string ending in +0100.
const QDateTime kDate(QDate(2026, 3, 5), QTime(7, 9, 4), Qt::OffsetFromUTC, 3600);

// Baseline message with an ASCII body and ASCII addresses; callers pass the subject and then
// override other fields such as recipientName.
MailMessage Message(const QString& subject) {
  MailMessage message;
  message.subject = subject;
  message.body = QStringLiteral("Star by Anne - ");
  message.sender = QStringLiteral("ornaments@mail.example");
  message.recipient = QStringLiteral("tok3nsecret9+tag@photos.example");
  return message;
}

QByteArray Compose(const MailMessage& message, const QList<MailAttachment>& attachments = {}) {
  return ComposeMimeMessage(message, attachments, kDate, QByteArrayLiteral("0123abcd"));
}

// Every line of the header block ends in CRLF: no bare CR or LF that a server could read as a
// line break of its own.
void ExpectOnlyCrlfLines(const QByteArray& headerBlock) {
  // Scans byte by byte; the caller passes the block including its final CRLF, so the last LF still
  // has its CR just before it.
  for (qsizetype i = 0; i < headerBlock.size(); ++i) {
    if (headerBlock[i] == '\r') {
      EXPECT_EQ(headerBlock.mid(i + 1, 1), "\n") << i;
    }
    if (headerBlock[i] == '\n') {
      EXPECT_EQ(headerBlock.mid(i - 1, 1), "\r") << i;
    }
  }
}

TEST(MimeMessageTest, HeadersAreTheExpectedOnesInOrder) {
  const auto parsed = ParseMessage(Compose(Message(QStringLiteral("Star tags: trinkora red"))));
  QStringList names;
  for (const QByteArray& line : parsed.headerLines)
    if (!line.startsWith(' ')) names << QString::fromLatin1(line.left(line.indexOf(':')));
  EXPECT_EQ(names, QStringList({"From", "To", "Subject", "Date", "Message-ID", "MIME-Version",
                                "Content-Type"}));
  EXPECT_EQ(HeaderValue(parsed.headerLines, "From"), "ornaments@mail.example");
  EXPECT_EQ(HeaderValue(parsed.headerLines, "To"), "tok3nsecret9+tag@photos.example");
  // The time is shown in kDate's own offset, +0100, rather than converted to UTC.
  EXPECT_EQ(HeaderValue(parsed.headerLines, "Date"), "Thu, 05 Mar 2026 07:09:04 +0100");
  EXPECT_EQ(HeaderValue(parsed.headerLines, "Message-ID"), "<0123abcd@mail.example>");
  EXPECT_EQ(HeaderValue(parsed.headerLines, "MIME-Version"), "1.0");
}

TEST(MimeMessageTest, PlainSubjectKeepsItsTrailingBlank) {
  // A short ASCII subject goes out raw. The check uses the raw text because HeaderValue trims the
  // value and would hide the trailing blank.
  const QByteArray text = Compose(Message(QStringLiteral("Star tags: trinkora ")));
  EXPECT_TRUE(text.contains("\r\nSubject: Star tags: trinkora \r\n"));
}

// Text from a document's title or the user's fields must never start a header of its own.
TEST(MimeMessageTest, HeaderInjectionStaysOnOneLine) {
  // One injection attempt per row: the subject, the display name, and the subject expected after
  // decoding.
  struct Case {
    QString subject, name, expectedSubject;
  };
  // The rows show each break becoming a single blank: CRLF, a lone LF, a lone CR, a run of tab,
  // DEL and two CRLFs, and the Unicode separators U+2028 and U+0085. The names carry the same
  // breaks or the control bytes 0x01 and 0x1f.
  const Case cases[] = {
      {QStringLiteral("Star\r\nBcc: evil@example.com"), QStringLiteral("Anne\r\nBcc: x@example.com"),
       QStringLiteral("Star Bcc: evil@example.com")},
      {QStringLiteral("Star\nX-Evil: 1"), QStringLiteral("Anne\nX-Evil: 2"),
       QStringLiteral("Star X-Evil: 1")},
      {QStringLiteral("Star\rX-Evil: 1"), QStringLiteral("A\x01\x1f" "nne"), QStringLiteral("Star X-Evil: 1")},
      {QStringLiteral("Star\t\x7f\r\n\r\nX-Evil: 1"), QStringLiteral("Anne"),
       QStringLiteral("Star X-Evil: 1")},
      {QStringLiteral("Étoile\r\nX-Evil: 1"), QStringLiteral("Ånne\nX-Evil: 2"),
       QStringLiteral("Étoile X-Evil: 1")},
      {QStringLiteral("Star") + QChar(0x2028) + QStringLiteral("X-Evil: 1") + QChar(0x85) +
           QStringLiteral("end"),
       QStringLiteral("Anne"), QStringLiteral("Star X-Evil: 1 end")},
  };
  for (const Case& c : cases) {
    MailMessage message = Message(c.subject);
    message.recipientName = c.name;
    // Both addresses also carry a break followed by a header in every row, so all four fields are
    // tried at once.
    message.sender = QStringLiteral("ornaments@mail.example\r\nBcc: y@example.com");
    message.recipient = QStringLiteral("tok3n+tag@photos.example\nCc: z@example.com");
    const QByteArray text = Compose(message);
    // Takes the text up to and including the CRLF that ends the last header line, leaving out the
    // blank line that follows it.
    const QByteArray headerBlock = text.left(text.indexOf("\r\n\r\n") + 2);
    ExpectOnlyCrlfLines(headerBlock);
    const auto parsed = ParseMessage(text);
    // Continuation lines start with a blank, so an injected name can only show up here as a line
    // of its own.
    for (const QByteArray& line : parsed.headerLines) {
      EXPECT_FALSE(line.startsWith("Bcc") || line.startsWith("Cc") || line.startsWith("X-Evil"))
          << line.constData();
    }
    EXPECT_EQ(DecodeHeader(HeaderValue(parsed.headerLines, "Subject")), c.expectedSubject);
    const QString to = DecodeHeader(HeaderValue(parsed.headerLines, "To"));
    // In an address, the break and the blank after "Cc:" are both dropped, not turned into a blank
    // as in the subject. The address sits in angle brackets after the encoded name.
    EXPECT_TRUE(to.endsWith(QStringLiteral("<tok3n+tag@photos.exampleCc:z@example.com>"))) << to.toStdString();
    EXPECT_FALSE(to.contains(QLatin1Char('\n')));
    // Compared raw: the sender is ASCII and has no display name, so it holds no encoded words.
    EXPECT_EQ(HeaderValue(parsed.headerLines, "From"), "ornaments@mail.exampleBcc:y@example.com");
  }
}

TEST(MimeMessageTest, NonAsciiSubjectIsEncodedInLegalWordsAndDecodesBack) {
  // Mixes two-byte, three-byte and four-byte UTF-8 characters with long ASCII runs, so the
  // composer has to split the value into several encoded words.
  const QString subject = QStringLiteral("Étoile «Ħeart» 星の飾り 🎄🎄🎄 Ornament with a rather long "
                                         "title tags: trinkora winter ünïcode ✓");
  const auto parsed = ParseMessage(Compose(Message(subject)));
  const QByteArray value = HeaderValue(parsed.headerLines, "Subject");
  EXPECT_EQ(DecodeHeader(value), subject);
  bool inSubject = false;
  int words = 0;
  for (const QByteArray& line : parsed.headerLines) {
    // A line counts as part of Subject when it starts the header or is a blank-led continuation
    // directly after a Subject line.
    inSubject = line.startsWith("Subject:") || (inSubject && line.startsWith(' '));
    if (!inSubject) continue;
    // 76 is the RFC 2047 limit for a line that holds encoded words.
    EXPECT_LE(line.size(), 76) << line.constData();
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f);
    // Skips "Subject:" and its blank (9 bytes) on the first line, or the folding blank (1 byte) on
    // continuation lines.
    for (const QByteArray& token : line.mid(line.startsWith("Subject:") ? 9 : 1).split(' ')) {
      // Every token has to be an encoded word, so even the plain ASCII runs in this subject go out
      // encoded rather than raw.
      ASSERT_TRUE(token.startsWith("=?UTF-8?B?") && token.endsWith("?=")) << token.constData();
      // 75 is the RFC 2047 limit for one encoded word.
      EXPECT_LE(token.size(), 75);
      // Each word holds whole characters: it decodes on its own without a replacement mark.
      const QByteArray bytes = QByteArray::fromBase64(token.mid(10, token.size() - 12));
      // The round trip matches only when the bytes are valid UTF-8, so no multi-byte character was
      // split between two words.
      EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
      EXPECT_FALSE(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
      ++words;
    }
  }
  // More than two words shows the subject really was split.
  EXPECT_GT(words, 2);
}

TEST(MimeMessageTest, LongAsciiSubjectAndLookAlikeWordsAreEncodedToo) {
  // A 150-character ASCII subject, and one holding text shaped like an encoded word. The
  // look-alike decodes back to itself only if the composer encoded it instead of passing it
  // through raw.
  for (const QString& subject :
       {QString(QStringLiteral("Star ")).repeated(30), QStringLiteral("Star =?UTF-8?B?RXZpbA==?=")}) {
    const auto parsed = ParseMessage(Compose(Message(subject)));
    EXPECT_EQ(DecodeHeader(HeaderValue(parsed.headerLines, "Subject")), subject);
    // 998 is the RFC 5322 hard limit on line length.
    for (const QByteArray& line : parsed.headerLines) EXPECT_LE(line.size(), 998);
  }
}

TEST(MimeMessageTest, DisplayNameIsQuotedOrEncoded) {
  MailMessage message = Message(QStringLiteral("Star"));
  // Inside the quoted string, each double quote and each backslash gets a backslash in front of
  // it.
  message.recipientName = QStringLiteral("Photo \"Stream\" \\ upload");
  auto parsed = ParseMessage(Compose(message));
  EXPECT_EQ(HeaderValue(parsed.headerLines, "To"),
            "\"Photo \\\"Stream\\\" \\\\ upload\" <tok3nsecret9+tag@photos.example>");
  message.recipientName = QStringLiteral("Fotoströme");
  parsed = ParseMessage(Compose(message));
  // The name is non-ASCII, so it becomes encoded words. The test compares after decoding, so the
  // composer's exact word split doesn't matter.
  EXPECT_EQ(DecodeHeader(HeaderValue(parsed.headerLines, "To")),
            QStringLiteral("Fotoströme <tok3nsecret9+tag@photos.example>"));
}

TEST(MimeMessageTest, BodyIsUtf8TextWithCrlfLines) {
  MailMessage message = Message(QStringLiteral("Star"));
  // Mixes LF, CRLF and lone CR line ends, and has a line holding only a dot.
  message.body = QStringLiteral("Étoile by Zoë - first line\nsecond ✓\r\nthird\rfourth\n.\n");
  const auto parsed = ParseMessage(Compose(message));
  // One part even without attachments: the message carries a multipart boundary either way.
  ASSERT_EQ(parsed.parts.size(), 1);
  EXPECT_TRUE(parsed.parts[0].headers.contains("Content-Type: text/plain; charset=UTF-8"));
  // ParseMessage base64-decodes each part, so this holds only if the text part is sent
  // base64-encoded. Every line end becomes CRLF, and the lone dot line keeps its dot.
  EXPECT_EQ(QString::fromUtf8(parsed.parts[0].body),
            QStringLiteral("Étoile by Zoë - first line\r\nsecond ✓\r\nthird\r\nfourth\r\n.\r\n"));
}

TEST(MimeMessageTest, AttachmentsFollowTheBodyInOrderWithTheirBytes) {
  QByteArray everyByte;
  // All 256 byte values. Repeated 40 times below, this gives 10240 bytes.
  for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
  // The second payload contains a line shaped like a boundary, the third is empty, and the fourth
  // has a non-ASCII name with quotes.
  const QList<MailAttachment> attachments = {
      {QStringLiteral("2026-03-05-07-09O.png"), everyByte.repeated(40)},
      {QStringLiteral("2026-03-05-07-09P.png"), QByteArrayLiteral("\x89PNG\r\n\x1a\n--=_trinkora_0123abcd\r\n")},
      {QStringLiteral("notes.txt"), QByteArray()},
      {QStringLiteral("Fotø \"1\".PNG"), QByteArrayLiteral("photo")},
  };
  const QByteArray text = Compose(Message(QStringLiteral("Star")), attachments);
  const auto parsed = ParseMessage(text);
  // The text part plus four attachment parts.
  ASSERT_EQ(parsed.parts.size(), 5);
  EXPECT_TRUE(parsed.parts[1].headers.contains("Content-Type: image/png; name=\"2026-03-05-07-09O.png\""));
  EXPECT_TRUE(parsed.parts[1].headers.contains("Content-Disposition: attachment; filename=\"2026-03-05-07-09O.png\""));
  EXPECT_TRUE(parsed.parts[2].headers.contains("Content-Type: image/png; name=\"2026-03-05-07-09P.png\""));
  // A .txt name gets application/octet-stream, while both .png and upper-case .PNG get image/png.
  EXPECT_TRUE(parsed.parts[3].headers.contains("Content-Type: application/octet-stream"));
  // A non-ASCII name goes out as an RFC 2231 parameter: ø is the UTF-8 bytes C3 B8, a blank is %20
  // and a quote is %22.
  EXPECT_TRUE(parsed.parts[4].headers.contains("Content-Type: image/png; name*=UTF-8''Fot%C3%B8%20%221%22.PNG"));
  for (int i = 0; i < attachments.size(); ++i) {
    EXPECT_TRUE(parsed.parts[i + 1].headers.contains("Content-Transfer-Encoding: base64"));
    // The empty attachment has to come back empty, and the boundary-shaped line inside the second
    // payload must not cut that part short.
    EXPECT_EQ(parsed.parts[i + 1].body, attachments[i].bytes) << i;
  }
  // Lines stay short whatever the attachment size.
  for (const QByteArray& line : text.split('\n')) EXPECT_LE(line.size(), 78);
}

}  // namespace
}  // namespace trinkora::mail
