#pragma once
// Where Assocet's messages go: message boxes on a desktop, standard error without one (an
// install script, a terminal with no display), a recorder in tests.

#include <QByteArray>
#include <QString>

namespace trinkora::assoc {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // One message with an OK button only.
  virtual void Show(const QString& text, const QString& title) = 0;
};

class MessageBoxSink final : public MessageSink {
 public:
  void Show(const QString& text, const QString& title) override;
};

// Writes "<title>: <text>" and a line break to standard error.
class StandardErrorSink final : public MessageSink {
 public:
  void Show(const QString& text, const QString& title) override;
};

// True when a display is named (DISPLAY or WAYLAND_DISPLAY) and Qt is not told to draw off
// screen, where a modal box would wait for a click nobody can give.
bool DisplayNamed();
// The platforms to try when the user named none: the display's own, then off screen, so a named
// display that cannot be reached ends in messages on standard error instead of an abort.
QByteArray PlatformsToTry();
// True for a platform Qt started on that shows nothing to a person.
bool ShowsNothing(const QString& platformName);

}  // namespace trinkora::assoc
