// The transport against a real SMTP server on 127.0.0.1: implicit TLS with a certificate made
// here, a login the server checks, and the message as the server received and parsed it.

#include "platform/mail/mail_transport.h"

#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <thread>
#include <vector>

namespace trinkora::mail {
namespace {

using trinkora::testing::ReadAll;
using trinkora::testing::TestPath;
using trinkora::testing::WriteFile;

// Both the login and the sender, so it may appear in error text, unlike the next two values.
const QString kUser = QStringLiteral("ornaments@mail.example");
// The password and the upload address are the secrets that ExpectFailureWithoutSecrets keeps out
// of error text.
const QString kPassword = QStringLiteral("hunterpass42");
const QString kUpload = QStringLiteral("tok3nsecret9+tag@photos.example");

// A self-signed certificate for one subject alternative name, made with the openssl tool.
bool MakeCertificate(const QString& folder, const QString& name, const QString& altName) {
  QProcess openssl;
  // An unencrypted P-256 key (-nodes) and a certificate valid for two days, written as <name>.key
  // and <name>.pem inside folder.
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=Trinkora mail test"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=") + altName, QStringLiteral("-keyout"),
                 folder + QLatin1Char('/') + name + QStringLiteral(".key"), QStringLiteral("-out"),
                 folder + QLatin1Char('/') + name + QStringLiteral(".pem")});
  // Waits up to 30 seconds. Returns false when openssl does not start, times out, crashes or exits
  // with a non-zero code.
  return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
         openssl.exitCode() == 0;
}

// A socket bound to a free TCP port on 127.0.0.1; listening when asked, so connections are
// taken by the kernel but nobody ever answers them.
class LoopbackSocket {
 public:
  // The port in address stays 0, so bind lets the kernel pick a free port, and getsockname then
  // reads back which one it chose.
  explicit LoopbackSocket(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // port_ stays 0 when any step fails; callers check for a port above 0.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        (!listening || ::listen(fd_, 4) == 0))
      port_ = ntohs(address.sin_port);
  }
  // Closing the descriptor frees the port again.
  ~LoopbackSocket() { ::close(fd_); }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// A TCP port on 127.0.0.1 that nothing listens on.
int ClosedPort() { return LoopbackSocket(false).port(); }

// The test server script, started with a certificate; it prints its port once it listens and
// ends when this process closes its standard input.
class SmtpsServer {
 public:
  // Closing the script's standard input asks it to end. If it has not ended after 3 seconds, it is
  // killed.
  ~SmtpsServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }

  // switches: TEST_SMTP_REJECT_RCPT, TEST_SMTP_PLAIN and the others the script names.
  bool Start(const QString& certificate, const QString& key, const QString& output,
             const QStringList& switches) {
    // Starts from this process's environment and sets each switch to "1". The credentials tell the
    // script which login to accept.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : switches) environment.insert(name, QStringLiteral("1"));
    environment.insert(QStringLiteral("TEST_SMTP_USER"), kUser);
    environment.insert(QStringLiteral("TEST_SMTP_PASSWORD"), kPassword);
    process_.setProcessEnvironment(environment);
    // Forwards the script's standard error to the test output, while standard output carries only
    // the PORT line read below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's own interpreter, the one its python3-aiosmtpd package installs into.
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(TRINKORA_SOURCE_DIR "/tests/platform/mail/smtps_test_server.py"),
                    certificate, key, output});
    // Reads until one full line arrives, for at most 20 seconds, or until the script exits. Each
    // wait polls for 500 ms.
    QElapsedTimer waited;
    waited.start();
    QByteArray line;
    while (!line.endsWith('\n') && waited.elapsed() < 20000 &&
           process_.state() != QProcess::NotRunning) {
      if (process_.canReadLine() || process_.waitForReadyRead(500)) line += process_.readLine();
    }
    // Fails on any first line other than "PORT <number>", for example an error printed to standard
    // output.
    if (!line.startsWith("PORT ")) return false;
    port_ = line.mid(5).trimmed().toInt();
    return port_ > 0;
  }

  int port() const { return port_; }

 private:
  QProcess process_;
  int port_ = 0;
};

// Each test gets a folder with a server certificate and a path for the script's JSON report.
// server_ is destroyed with the fixture, which stops the script.
class SmtpTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestPath(QStringLiteral("mailtest"));
    QDir().mkpath(folder_);
    output_ = folder_ + QStringLiteral("/received.json");
    ASSERT_TRUE(MakeCertificate(folder_, QStringLiteral("server"),
                                QStringLiteral("IP:127.0.0.1,DNS:localhost")));
  }

  // certificate is the shared stem of the .pem and .key files made by MakeCertificate.
  void StartServer(const QString& certificate = QStringLiteral("server"),
                   const QStringList& switches = {}) {
    ASSERT_TRUE(server_.Start(folder_ + QLatin1Char('/') + certificate + QStringLiteral(".pem"),
                              folder_ + QLatin1Char('/') + certificate + QStringLiteral(".key"),
                              output_, switches));
  }

  // Trusts only the server's self-signed certificate through caFile; tests replace caFile or the
  // time-outs where they need to.
  MailSettings Settings(int port) const {
    MailSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.account = kUser;
    settings.password = kPassword;
    settings.uploadAddress = kUpload;
    settings.serviceDomain = QStringLiteral("photos.example");
    settings.caFile = folder_ + QStringLiteral("/server.pem");
    settings.connectTimeoutSeconds = 5;
    settings.totalTimeoutSeconds = 20;
    return settings;
  }

  MailMessage Message() const {
    MailMessage message;
    // The subject carries a CRLF injection and a trailing blank, both checked on the server side.
    message.subject = QStringLiteral("Étoile\r\nBcc: evil@example.com tags: trinkora ");
    message.body = QStringLiteral("Étoile by Zoë - made from a photo ✓\nsecond line");
    message.sender = kUser;
    message.recipient = kUpload;
    return message;
  }

  // The error text of a failed send: says something and holds no secret.
  static void ExpectFailureWithoutSecrets(MailTransport& transport, const MailMessage& message) {
    // Also requires CloseConnection to succeed after a failed send. The secrets are matched
    // case-insensitively.
    EXPECT_FALSE(transport.SendMessage(message));
    const QString text = transport.ErrorText();
    EXPECT_FALSE(text.trimmed().isEmpty());
    for (const QString& secret : {kPassword, kUpload, QStringLiteral("tok3nsecret9")})
      EXPECT_FALSE(text.contains(secret, Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(transport.CloseConnection());
  }

  QJsonObject Received() const {
    // The report the script writes. The failure tests require that this file does not exist.
    return QJsonDocument::fromJson(ReadAll(output_)).object();
  }

  QString folder_;
  QString output_;
  SmtpsServer server_;
};

TEST_F(SmtpTransportTest, ServerReceivesTheMessageWithItsAttachmentsInOrder) {
  StartServer();
  QByteArray model("\x89PNG\r\n\x1a\nmodel", 13);
  QByteArray pattern;
  // 70000 bytes, large enough to span many base64 lines.
  for (int i = 0; i < 70000; ++i) pattern += static_cast<char>((i * 7) % 256);
  const QString modelPath = WriteFile(folder_ + QStringLiteral("/2026-03-05-07-09O.png"), model);
  const QString patternPath = WriteFile(folder_ + QStringLiteral("/2026-03-05-07-09P.png"), pattern);
  const QString photoPath = WriteFile(folder_ + QStringLiteral("/2026-03-05-07-09M.png"), ".");
  MailMessage message = Message();
  // Attachments are listed P, O, M, not in name order; the server has to receive them in this same
  // order.
  message.attachments = {patternPath, modelPath, photoPath};

  auto transport = MakeSmtpTransport(Settings(server_.port()));
  ASSERT_TRUE(transport->SendMessage(message)) << transport->ErrorText().toStdString();
  // A successful send leaves no error text.
  EXPECT_TRUE(transport->ErrorText().isEmpty());
  EXPECT_TRUE(transport->CloseConnection());

  const QJsonObject received = Received();
  EXPECT_EQ(received[QStringLiteral("login")].toString(), kUser);
  EXPECT_EQ(received[QStringLiteral("mail_from")].toString(), kUser);
  // The envelope has exactly one recipient, the upload address.
  EXPECT_EQ(received[QStringLiteral("rcpt_tos")].toArray(), QJsonArray({kUpload}));
  // The CRLF in the subject reached the server as a single blank, and the trailing blank survived.
  EXPECT_EQ(received[QStringLiteral("subject")].toString(),
            QStringLiteral("Étoile Bcc: evil@example.com tags: trinkora "));
  EXPECT_EQ(received[QStringLiteral("from")].toString(), kUser);
  EXPECT_EQ(received[QStringLiteral("to")].toString(), kUpload);
  EXPECT_EQ(received[QStringLiteral("content_type")].toString(), QStringLiteral("multipart/mixed"));
  EXPECT_EQ(received[QStringLiteral("body_type")].toString(), QStringLiteral("text/plain"));
  EXPECT_EQ(received[QStringLiteral("body_charset")].toString(), QStringLiteral("utf-8"));
  // The LF in the body arrives as CRLF, and the body has no trailing line break added.
  EXPECT_EQ(received[QStringLiteral("body")].toString(),
            QStringLiteral("Étoile by Zoë - made from a photo ✓\r\nsecond line"));
  const QJsonArray attachments = received[QStringLiteral("attachments")].toArray();
  ASSERT_EQ(attachments.size(), 3);
  const QList<QPair<QString, QByteArray>> expected = {
      {QStringLiteral("2026-03-05-07-09P.png"), pattern},
      {QStringLiteral("2026-03-05-07-09O.png"), model},
      {QStringLiteral("2026-03-05-07-09M.png"), QByteArray(".")}};
  for (int i = 0; i < 3; ++i) {
    const QJsonObject attachment = attachments[i].toObject();
    EXPECT_EQ(attachment[QStringLiteral("filename")].toString(), expected[i].first);
    // All three are image/png because of their .png names, whatever their content.
    EXPECT_EQ(attachment[QStringLiteral("content_type")].toString(), QStringLiteral("image/png"));
    EXPECT_EQ(QByteArray::fromBase64(attachment[QStringLiteral("data")].toString().toLatin1()),
              expected[i].second)
        << i;
  }
  // No injected header reached the server.
  const QByteArray raw = QByteArray::fromBase64(received[QStringLiteral("raw")].toString().toLatin1());
  EXPECT_FALSE(raw.contains("\nBcc:"));
}

TEST_F(SmtpTransportTest, RefusedLoginGivesAnErrorWithoutSecrets) {
  StartServer();
  MailSettings settings = Settings(server_.port());
  // Any wrong password. It must not show up in the error text either.
  settings.password = QStringLiteral("wrongpass77");
  auto transport = MakeSmtpTransport(settings);
  ExpectFailureWithoutSecrets(*transport, Message());
  EXPECT_FALSE(transport->ErrorText().contains(QStringLiteral("wrongpass77")));
  EXPECT_TRUE(transport->ErrorText().contains(QStringLiteral("login")))
      << transport->ErrorText().toStdString();
  // The error keeps the server's 535 reply code.
  EXPECT_TRUE(transport->ErrorText().contains(QStringLiteral("535")));
  // A refused login leaves no report.
  EXPECT_FALSE(QFile::exists(output_));
}

// A server may repeat the recipient, or worse, in its refusal; the text shown keeps its reason
// but not the secrets.
TEST_F(SmtpTransportTest, RefusalRepeatingSecretsIsShownWithoutThem) {
  // With this switch the server refuses the recipient.
  StartServer(QStringLiteral("server"), {QStringLiteral("TEST_SMTP_REJECT_RCPT")});
  auto transport = MakeSmtpTransport(Settings(server_.port()));
  ExpectFailureWithoutSecrets(*transport, Message());
  // The enhanced status code survives the removal of secrets from the text.
  EXPECT_TRUE(transport->ErrorText().contains(QStringLiteral("550 5.1.1")))
      << transport->ErrorText().toStdString();
  EXPECT_FALSE(QFile::exists(output_));
}

// A refusal is reported as one, naming what the server refused (never the recipient, whose
// address holds the token) and with its whole reply; never as a connection that broke off.
TEST_F(SmtpTransportTest, RefusalsAreReportedAsRefusalsWithTheServersReply) {
  // Each row gives the server switch, the wording expected in the error, and fragments of the
  // reply. The first row's reply shows the address and the login replaced by "(hidden)" and a
  // multi-line reply joined with blanks.
  struct Case {
    const char* serverSwitch;
    const char* says;
    QStringList reply;
  } cases[] = {
      {"TEST_SMTP_REJECT_RCPT", "refused the recipient of the message.\nThe server said: ",
       {"550-5.1.1 <(hidden)> unknown here 550 5.1.1 (login (hidden))"}},
      {"TEST_SMTP_DEFER_RCPT",
       "refused the recipient of the message for now; publishing may work when you try again "
       "later.",
       {"451 4.3.0", "mailbox busy"}},
      {"TEST_SMTP_REJECT_MAIL", "refused the sender of the message.", {"553 5.7.1"}},
      {"TEST_SMTP_REJECT_DATA", "refused the message.", {"554 5.7.1 Message refused as spam"}},
  };
  for (const Case& c : cases) {
    // Each row starts its own server with its own switch; the fixture's server_ is not started
    // here.
    SmtpsServer server;
    ASSERT_TRUE(server.Start(folder_ + QStringLiteral("/server.pem"),
                             folder_ + QStringLiteral("/server.key"), output_,
                             {QString::fromLatin1(c.serverSwitch)}));
    auto transport = MakeSmtpTransport(Settings(server.port()));
    ExpectFailureWithoutSecrets(*transport, Message());
    const QString text = transport->ErrorText();
    // The error text starts with the host and port of the server that refused.
    EXPECT_TRUE(text.startsWith(QStringLiteral("The mail server 127.0.0.1:%1 ").arg(server.port())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.says))) << text.toStdString();
    for (const QString& part : c.reply) EXPECT_TRUE(text.contains(part)) << text.toStdString();
    // A refusal must not be reported as a broken connection.
    EXPECT_FALSE(text.contains(QStringLiteral("broke off"))) << text.toStdString();
    // output_ is shared by all rows, so no refusal in any row may leave a report.
    EXPECT_FALSE(QFile::exists(output_)) << c.serverSwitch;
  }
}

TEST_F(SmtpTransportTest, ServerThatIsDownGivesAnErrorWithoutSecrets) {
  // Nothing listens on that port, so the connection is refused at once.
  auto transport = MakeSmtpTransport(Settings(ClosedPort()));
  ExpectFailureWithoutSecrets(*transport, Message());
  // The error names the host it could not reach.
  EXPECT_TRUE(transport->ErrorText().contains(QStringLiteral("127.0.0.1")));
}

// A server that takes the connection and then says nothing cannot hold the sender longer than
// its time-outs.
TEST_F(SmtpTransportTest, SilentServerEndsAtTheTimeOut) {
  // The kernel accepts connections on this socket, but nothing ever reads from them or replies.
  LoopbackSocket silent(true);
  ASSERT_GT(silent.port(), 0);
  MailSettings settings = Settings(silent.port());
  // With one second to connect and two in all, the send should end within a few seconds. The
  // 15-second bound below leaves room on slow machines.
  settings.connectTimeoutSeconds = 1;
  settings.totalTimeoutSeconds = 2;
  auto transport = MakeSmtpTransport(settings);
  QElapsedTimer timer;
  timer.start();
  ExpectFailureWithoutSecrets(*transport, Message());
  EXPECT_LT(timer.elapsed(), 15000);
  // The error says the server did not answer in time.
  EXPECT_TRUE(transport->ErrorText().contains(QStringLiteral("in time")))
      << transport->ErrorText().toStdString();
}

// The publishing dialog sends from a worker thread; transports on several threads at once each
// get their message through (libcurl is set up once, whichever thread comes first).
TEST_F(SmtpTransportTest, TransportsOnSeveralThreadsSendAtOnce) {
  // One server takes all the threads' connections.
  StartServer();
  constexpr int kThreads = 3;
  std::array<bool, kThreads> sent{};
  std::array<QString, kThreads> errors;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // Each thread has its own transport and writes only its own slot in sent and errors, so the
    // threads never write the same slot.
    threads.emplace_back([&, i] {
      auto transport = MakeSmtpTransport(Settings(server_.port()));
      sent[i] = transport->SendMessage(Message());
      errors[i] = transport->ErrorText();
      transport->CloseConnection();
    });
  }
  // All threads are joined before their results are read.
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_TRUE(sent[i]) << errors[i].toStdString();
  // Every thread sends the same message, so this holds whichever delivery the report describes.
  EXPECT_TRUE(Received()[QStringLiteral("subject")].toString().startsWith(QStringLiteral("Étoile")));
}

// TLS is verified: a certificate not in the trusted CA file, or one for another host name, is
// refused before any login or message goes out.
TEST_F(SmtpTransportTest, UntrustedOrMisnamedCertificateIsRefused) {
  ASSERT_TRUE(MakeCertificate(folder_, QStringLiteral("other"), QStringLiteral("IP:127.0.0.1")));
  // The certificate the server uses below; it names only another host.
  ASSERT_TRUE(MakeCertificate(folder_, QStringLiteral("misnamed"),
                              QStringLiteral("DNS:elsewhere.example")));
  StartServer(QStringLiteral("misnamed"));
  {
    MailSettings settings = Settings(server_.port());
    // Trusting only other.pem, so the server's certificate has no trusted signer.
    settings.caFile = folder_ + QStringLiteral("/other.pem");
    auto transport = MakeSmtpTransport(settings);
    ExpectFailureWithoutSecrets(*transport, Message());
    // The error names the certificate as the cause.
    EXPECT_TRUE(transport->ErrorText().contains(QStringLiteral("certificate")))
        << transport->ErrorText().toStdString();
  }
  {
    MailSettings settings = Settings(server_.port());
    // The server's own certificate is trusted here, but its name does not match 127.0.0.1.
    settings.caFile = folder_ + QStringLiteral("/misnamed.pem");
    auto transport = MakeSmtpTransport(settings);
    ExpectFailureWithoutSecrets(*transport, Message());
  }
  {
    // Without a CA file only the system's authorities count, and they never signed this one.
    MailSettings settings = Settings(server_.port());
    settings.caFile.clear();
    auto transport = MakeSmtpTransport(settings);
    ExpectFailureWithoutSecrets(*transport, Message());
  }
  // None of the three attempts delivered anything.
  EXPECT_FALSE(QFile::exists(output_));
}

// A server without TLS gets neither the login nor the message: there is no plain fallback.
TEST_F(SmtpTransportTest, ServerWithoutTlsIsRefused) {
  // With this switch the script serves without TLS.
  StartServer(QStringLiteral("server"), {QStringLiteral("TEST_SMTP_PLAIN")});
  auto transport = MakeSmtpTransport(Settings(server_.port()));
  ExpectFailureWithoutSecrets(*transport, Message());
  // The error names TLS as what failed.
  EXPECT_TRUE(transport->ErrorText().contains(QStringLiteral("TLS")))
      << transport->ErrorText().toStdString();
  EXPECT_FALSE(QFile::exists(output_));
}

TEST_F(SmtpTransportTest, UnreadableAttachmentFailsTheSendWithItsName) {
  StartServer();
  MailMessage message = Message();
  // No file was ever written at this path.
  message.attachments = {folder_ + QStringLiteral("/missingO.png")};
  auto transport = MakeSmtpTransport(Settings(server_.port()));
  ExpectFailureWithoutSecrets(*transport, message);
  // The error names the file that could not be read, and nothing reaches the server.
  EXPECT_TRUE(transport->ErrorText().contains(QStringLiteral("missingO.png")));
  EXPECT_FALSE(QFile::exists(output_));
}

}  // namespace
}  // namespace trinkora::mail
