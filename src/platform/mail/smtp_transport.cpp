// The SMTP transport over libcurl: implicit TLS (smtps://), login, one envelope recipient, and
// the MIME text of mime_message.h uploaded through a read callback.

#include "platform/mail/curl_library.h"
#include "platform/mail/mail_transport.h"
#include "platform/mail/mime_message.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace trinkora::mail {

namespace {

struct Upload {
  const QByteArray* bytes = nullptr;
  qsizetype at = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* userData) {
  auto* upload = static_cast<Upload*>(userData);
  const auto room = static_cast<qsizetype>(size * count);
  const qsizetype length = std::min(room, upload->bytes->size() - upload->at);
  if (length <= 0) return 0;
  std::memcpy(buffer, upload->bytes->constData() + upload->at, static_cast<size_t>(length));
  upload->at += length;
  return static_cast<size_t>(length);
}

// The server's refusal (a 4xx or 5xx reply, every line of it), kept to explain a failure.
struct Refusal {
  QString text;
  bool more = false;  // the reply's last line is still to come ("550-" before "550 ")
};

// libcurl hands SMTP reply lines to the header callback without any verbose tracing. A later
// positive reply clears a refusal (a server that turns EHLO down still takes HELO), so one is
// kept only when it was the server's last word on the work; the goodbye to QUIT (221) is not.
size_t KeepRefusal(char* data, size_t size, size_t count, void* userData) {
  const size_t length = size * count;
  auto* refusal = static_cast<Refusal*>(userData);
  if (length < 3) return length;
  // Whole, so that scrubbing later finds every secret in it (a reply line is short anyway).
  const QString line =
      OneLineHeaderText(QString::fromUtf8(data, static_cast<qsizetype>(length))).trimmed();
  if (data[0] == '4' || data[0] == '5') {
    const bool sameReply = refusal->more && refusal->text.left(3) == line.left(3);
    refusal->text = sameReply ? refusal->text + QLatin1Char(' ') + line : line;
    refusal->more = line.size() > 3 && line.at(3) == QLatin1Char('-');
  } else if ((data[0] == '2' || data[0] == '3') && !line.startsWith(QLatin1String("221"))) {
    *refusal = Refusal{};
  }
  return length;
}

// A host name or address literal for the URL; empty when it could change what the URL means.
QByteArray UrlHost(const QString& host) {
  const QString trimmed = host.trimmed();
  for (QChar c : trimmed)
    if (c.unicode() <= 0x20 || QStringLiteral("/?#@\\[]").contains(c)) return {};
  if (trimmed.contains(QLatin1Char(':'))) return '[' + trimmed.toUtf8() + ']';  // IPv6
  return trimmed.toUtf8();
}

// What went wrong, in words a user can act on; curl's own detail follows.
QString Reason(CURLcode code, const QString& server) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("The mail server %1 was not found.").arg(server);
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("Could not connect to the mail server %1.").arg(server);
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("The mail server %1 did not answer in time.").arg(server);
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("The mail server %1 refused the publishing account's login.")
          .arg(server);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return QStringLiteral("The secure connection to the mail server %1 failed; its certificate "
                            "was not trusted or not valid for it.")
          .arg(server);
    case CURLE_SSL_CONNECT_ERROR:
      return QStringLiteral("No secure connection to the mail server %1 could be made; its port "
                            "must offer TLS from the start, as port 465 does.")
          .arg(server);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return QStringLiteral("The connection to the mail server %1 broke off.").arg(server);
    default:
      return QStringLiteral("The mail server %1 did not accept the message.").arg(server);
  }
}

// Whether a failure with code can be the server's refusal: it was connected, logged in and
// answering. Failures before that (no server, no answer, no trust, no login) keep their reason.
bool CanBeRefusal(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
      return false;
    default:
      return true;
  }
}

// A refusal said as one: what the server refused (libcurl's detail names the command it
// answered: "RCPT failed: 550"), and whether it may pass (a 4xx reply is temporary). The
// recipient is not named; its address holds the upload token.
QString RefusalReason(const QString& detail, const QString& reply, const QString& server) {
  QString what = QStringLiteral("the message");
  if (detail.startsWith(QLatin1String("RCPT")))
    what = QStringLiteral("the recipient of the message");
  else if (detail.startsWith(QLatin1String("MAIL")))
    what = QStringLiteral("the sender of the message");
  const bool temporary = reply.startsWith(QLatin1Char('4'));
  return QStringLiteral("The mail server %1 refused %2%3\nThe server said: %4")
      .arg(server, what,
           temporary ? QStringLiteral(" for now; publishing may work when you try again later.")
                     : QStringLiteral("."),
           reply);
}

class SmtpTransport final : public MailTransport {
 public:
  explicit SmtpTransport(const MailSettings& settings)
      : settings_(settings), curl_lib_(Curl(&libraryProblem_)) {}
  ~SmtpTransport() override { CloseConnection(); }
  SmtpTransport(const SmtpTransport&) = delete;
  SmtpTransport& operator=(const SmtpTransport&) = delete;

  bool SendMessage(const MailMessage& message) override;
  QString ErrorText() const override { return error_; }
  bool CloseConnection() override {
    if (curl_ != nullptr) curl_lib_->easy_cleanup(curl_);  // says QUIT on an open connection
    curl_ = nullptr;
    return true;
  }

 private:
  bool Fail(const QString& text);
  QString ServerName() const {
    return QStringLiteral("%1:%2").arg(settings_.host.trimmed()).arg(settings_.port);
  }

  MailSettings settings_;
  QString libraryProblem_;
  const CurlCalls* curl_lib_;
  CURL* curl_ = nullptr;
  QString error_;
};

bool SmtpTransport::Fail(const QString& text) {
  error_ = WithoutSecrets(text, settings_);
  return false;
}

bool SmtpTransport::SendMessage(const MailMessage& message) {
  error_.clear();
  const QByteArray host = UrlHost(settings_.host);
  if (host.isEmpty() || settings_.port <= 0 || settings_.port > 65535)
    return Fail(QStringLiteral("The publishing settings name no usable mail server."));

  QList<MailAttachment> attachments;
  for (const QString& path : message.attachments) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
      return Fail(QStringLiteral("The file %1 to attach cannot be read: %2")
                      .arg(path, file.errorString()));
    attachments.append({QFileInfo(path).fileName(), bytes});
  }
  const QByteArray text =
      ComposeMimeMessage(message, attachments, QDateTime::currentDateTime(), NewMessageId());

  if (curl_lib_ == nullptr) return Fail(libraryProblem_);
  const CurlCalls& lib = *curl_lib_;
  if (curl_ == nullptr) curl_ = lib.easy_init();
  if (curl_ == nullptr) return Fail(QStringLiteral("The mail library could not start."));
  lib.easy_reset(curl_);

  char detail[CURL_ERROR_SIZE] = {};
  Upload upload{&text, 0};
  const QByteArray url = "smtps://" + host + ':' + QByteArray::number(settings_.port);
  const QByteArray user = settings_.account.toUtf8();
  const QByteArray password = settings_.password.toUtf8();
  const QByteArray from = '<' + CleanAddress(message.sender).toUtf8() + '>';
  const QByteArray to = '<' + CleanAddress(message.recipient).toUtf8() + '>';
  const QByteArray caFile = QFile::encodeName(settings_.caFile);
  curl_slist* recipients = lib.slist_append(nullptr, to.constData());
  Refusal refusal;

  lib.easy_setopt(curl_, CURLOPT_ERRORBUFFER, detail);
  lib.easy_setopt(curl_, CURLOPT_URL, url.constData());
  lib.easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "smtps");
  lib.easy_setopt(curl_, CURLOPT_USERNAME, user.constData());
  lib.easy_setopt(curl_, CURLOPT_PASSWORD, password.constData());
  lib.easy_setopt(curl_, CURLOPT_MAIL_FROM, from.constData());
  lib.easy_setopt(curl_, CURLOPT_MAIL_RCPT, recipients);
  lib.easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
  lib.easy_setopt(curl_, CURLOPT_READFUNCTION, &ReadUpload);
  lib.easy_setopt(curl_, CURLOPT_READDATA, &upload);
  lib.easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
  lib.easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &KeepRefusal);
  lib.easy_setopt(curl_, CURLOPT_HEADERDATA, &refusal);
  // Encrypted from the first byte, and only to a server whose certificate and name check out.
  lib.easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  lib.easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) lib.easy_setopt(curl_, CURLOPT_CAINFO, caFile.constData());
  lib.easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings_.connectTimeoutSeconds));
  lib.easy_setopt(curl_, CURLOPT_TIMEOUT, static_cast<long>(settings_.totalTimeoutSeconds));
  // Runs on a worker thread: no signals for time-outs; and never a trace of the login exchange.
  lib.easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl_, CURLOPT_VERBOSE, 0L);

  const CURLcode code = lib.easy_perform(curl_);
  // The handle keeps its connection for CloseConnection but no pointer to this call's locals.
  lib.easy_reset(curl_);
  lib.easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  lib.slist_free_all(recipients);
  if (code == CURLE_OK) return true;

  const QString why = QString::fromUtf8(detail).trimmed();
  if (!refusal.text.isEmpty() && CanBeRefusal(code))
    return Fail(RefusalReason(why, refusal.text, ServerName()));
  QString reason = Reason(code, ServerName()) + QStringLiteral("\n(") +
                   (why.isEmpty() ? QString::fromUtf8(lib.easy_strerror(code)) : why);
  if (!refusal.text.isEmpty()) reason += QStringLiteral("; the server said: ") + refusal.text;
  return Fail(reason + QLatin1Char(')'));
}

}  // namespace

// Longest first, so a secret inside another is blanked out with it; in any case, since a
// server may echo an address in capitals.
QString WithoutSecrets(QString text, const MailSettings& settings) {
  const QString upload = settings.uploadAddress;
  const QString local = upload.section(QLatin1Char('@'), 0, 0);
  const QString token = local.section(QLatin1Char('+'), 0, 0);
  for (const QString& secret : {upload, CleanAddress(upload), local, token, settings.password}) {
    if (!secret.isEmpty()) text.replace(secret, QStringLiteral("(hidden)"), Qt::CaseInsensitive);
  }
  return text;
}

std::unique_ptr<MailTransport> MakeSmtpTransport(const MailSettings& settings) {
  return std::make_unique<SmtpTransport>(settings);
}

}  // namespace trinkora::mail
