#pragma once
// Sending one e-mail message with attachments to one SMTP server.
//
// The message is built from plain fields; the transport turns them into a MIME message (UTF-8
// body, encoded subject, attachments in the order given) and sends it. Header values are
// reduced to one line before use, so text from a document can never add a header.
//
// A transport blocks while it sends: callers that have a window run it on a worker thread.
// Its settings carry the deployment's secrets; no error text, log line or message it makes
// ever contains the password or the recipient's address.

#include <QString>
#include <QStringList>

#include <memory>

namespace trinkora::mail {

// Where and as whom to send. Read from the publishing settings file (mail_settings.h).
struct MailSettings {
  QString host;              // SMTP server; implicit TLS from the first byte
  int port = 465;
  QString account;           // login name and the sender's address
  QString password;          // secret
  QString uploadAddress;     // the recipient; its local part is a secret token
  QString serviceDomain;     // shown to the user ("... photo stream at <domain>")
  QString caFile;            // optional: a CA bundle to trust instead of the system's
  int connectTimeoutSeconds = 20;
  int totalTimeoutSeconds = 300;
};

struct MailMessage {
  QString subject;
  QString body;
  QString sender;            // address only
  QString recipientName;     // display name, may be empty
  QString recipient;         // address only
  QStringList attachments;   // file paths, sent in this order under their file names
};

class MailTransport {
 public:
  virtual ~MailTransport() = default;
  // Sends message; true when the server accepted it. On false, ErrorText says why.
  virtual bool SendMessage(const MailMessage& message) = 0;
  // A readable reason for the last failure, free of secrets.
  virtual QString ErrorText() const = 0;
  // Ends the session; true when it ended cleanly.
  virtual bool CloseConnection() = 0;
};

// text with every secret of settings (the password, the upload address, its local part and
// the token before its "+") blanked out: for any text that is shown or logged.
QString WithoutSecrets(QString text, const MailSettings& settings);

// The transport over libcurl (smtps://host:port, certificate and host name always verified).
std::unique_ptr<MailTransport> MakeSmtpTransport(const MailSettings& settings);

}  // namespace trinkora::mail
