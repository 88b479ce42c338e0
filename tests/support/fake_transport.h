#pragma once
// A mail transport that sends nothing: it records each message, the thread it was sent on,
// and answers as the test says.

#include "platform/mail/mail_transport.h"

#include <QFileInfo>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace trinkora::testing {

struct TransportScript {
  bool sendOk = true;
  bool closeOk = true;
  QString error = "Login denied by the server.";
  // Runs on the sending thread as a send begins: a test holds the send there until it has
  // looked at what happens meanwhile.
  std::function<void()> duringSend;

  // What happened.
  std::vector<mail::MailMessage> sent;
  std::vector<std::thread::id> sendThreads;
  std::vector<qint64> attachmentSizes;  // of every attachment as it was when sent
  int made = 0, closes = 0;
  std::vector<mail::MailSettings> settings;
};

class FakeTransport final : public mail::MailTransport {
 public:
  explicit FakeTransport(TransportScript& script) : script_(script) {}
  bool SendMessage(const mail::MailMessage& message) override {
    if (script_.duringSend) script_.duringSend();
    script_.sent.push_back(message);
    script_.sendThreads.push_back(std::this_thread::get_id());
    for (const QString& file : message.attachments)
      script_.attachmentSizes.push_back(QFileInfo(file).size());
    return script_.sendOk;
  }
  QString ErrorText() const override { return script_.error; }
  bool CloseConnection() override {
    ++script_.closes;
    return script_.closeOk;
  }

 private:
  TransportScript& script_;
};

inline auto FakeTransportFactory(TransportScript& script) {
  return [&script](const mail::MailSettings& settings) -> std::unique_ptr<mail::MailTransport> {
    ++script.made;
    script.settings.push_back(settings);
    return std::make_unique<FakeTransport>(script);
  };
}

inline mail::MailSettings TestMailSettings() {
  mail::MailSettings s;
  s.host = "smtp.mail.example";
  s.account = "ornaments@mail.example";
  s.password = "secretpw42";
  s.uploadAddress = "tok3n5ecret9+ornament@photos.example";
  s.serviceDomain = "photos.example";
  return s;
}

}  // namespace trinkora::testing
