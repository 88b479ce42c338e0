#pragma once
// The text of one e-mail message (RFC 5322 headers, a MIME multipart/mixed body), built from
// plain fields without any network: the transport uploads exactly these bytes.

#include "platform/mail/mail_transport.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace trinkora::mail {

struct MailAttachment {
  QString fileName;  // the name the receiver sees (no folder)
  QByteArray bytes;
};

// text on one line: line breaks, tabs and other control characters (C0, DEL, C1, the Unicode
// line and paragraph separators) become one blank per run, so a value can never start a header.
QString OneLineHeaderText(const QString& text);

// An address for a header or the SMTP envelope: one line, and without blanks, quotes, angle
// brackets, commas or semicolons, so it stays one address.
QString CleanAddress(const QString& address);

// A header value for free text (subject, display name): OneLineHeaderText, then as it is when it
// is short printable ASCII, else RFC 2047 encoded words (UTF-8, B encoding), each at most 75
// characters and never splitting a character, joined by folding ("\r\n ").
QByteArray EncodeHeaderText(const QString& text);

// The MIME content type sent for an attachment file name: image/png for .png, else
// application/octet-stream.
QByteArray AttachmentContentType(const QString& fileName);

// The whole message with CRLF line ends: From, To, Subject, Date, Message-ID, MIME-Version, then
// a UTF-8 text/plain part with the body and one base64 part per attachment, in order.
// uniqueId (letters and digits) makes the Message-ID and the part boundary.
QByteArray ComposeMimeMessage(const MailMessage& message, const QList<MailAttachment>& attachments,
                              const QDateTime& date, const QByteArray& uniqueId);

// A fresh random uniqueId for ComposeMimeMessage.
QByteArray NewMessageId();

}  // namespace trinkora::mail
