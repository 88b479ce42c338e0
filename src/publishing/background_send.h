#pragma once
// Sends one message on a worker thread while the caller's window keeps painting: the caller
// waits in a local event loop until the transport returns. The transport's own connect and
// total time-outs bound the wait.

#include "platform/mail/mail_transport.h"

#include <QString>

namespace trinkora::publishing {

struct SendResult {
  bool sent = false;
  bool closedCleanly = false;  // only meaningful when sent
  QString errorText;           // the transport's reason when not sent
};

// Runs transport.SendMessage(message) and, when it succeeds, transport.CloseConnection() on a
// worker thread; returns once both are done. Window events run meanwhile, so the caller must
// keep its controls from starting a second send.
SendResult SendInBackground(mail::MailTransport& transport, const mail::MailMessage& message);

}  // namespace trinkora::publishing
