#pragma once
// Where Assocet's messages go: message boxes on a desktop, standard error without one (an
// install script, a terminal with no display), a recorder in tests.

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

// True when message boxes can be shown: a display is named and Qt is not asked to draw
// off screen (where a modal box would wait for a click nobody can give).
bool CanShowMessageBoxes();

}  // namespace trinkora::assoc
