#include "publishing/background_send.h"

#include "platform/threads/background_task.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>

namespace trinkora::publishing {

SendResult SendInBackground(mail::MailTransport& transport, const mail::MailMessage& message) {
  SendResult result;
  QEventLoop wait;
  BackgroundTask worker([&] {
    try {
      result.sent = transport.SendMessage(message);
      if (!result.sent) result.errorText = transport.ErrorText();
      else result.closedCleanly = transport.CloseConnection();
    } catch (const std::exception& e) {
      result.sent = false;
      result.errorText = QString::fromStdString(e.what());
    }
    // Posted to the loop's thread, so it quits the loop even when the send ends before the
    // loop has started.
    QMetaObject::invokeMethod(&wait, [&wait] { wait.quit(); }, Qt::QueuedConnection);
  });
  wait.exec();
  // The loop also ends when the program is told to quit: the send still finishes first.
  worker.Wait();
  return result;
}

}  // namespace trinkora::publishing
