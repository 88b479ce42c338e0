/*
 * Carries SIGTERM, SIGINT and SIGHUP into the Qt event loop through a socket pair: the handler
 * writes one byte to one end, and a notifier on the other end reads it and emits QuitRequested.
 */
#include "platform/desktop/quit_signals.h"

#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace trinkora {

namespace {
// The handler may only write to a pipe; the event loop reads it and does the real work.
int gSignalPipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(gSignalPipe[0], &byte, 1);
}
}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  // When no socket pair can be made, no handler is installed and the signals keep their default
  // action.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
  notifier_ = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char byte;
    [[maybe_unused]] ssize_t n = ::read(gSignalPipe[1], &byte, 1);
    Q_EMIT QuitRequested();
  });
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume instead of failing.
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  // Default actions return before the sockets close, so no handler writes to a closed descriptor.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
  delete notifier_;
  ::close(gSignalPipe[0]);
  ::close(gSignalPipe[1]);
  gSignalPipe[0] = gSignalPipe[1] = -1;
}

}  // namespace trinkora
