#pragma once
// Every message box, input box, file dialog, colour dialog, error dialog and beep of the
// program goes through Prompts, so the program's texts stay in one place of the call and
// tests can answer them from a script (tests/support/scripted_prompts.h). The interface needs no
// Qt Widgets; the real dialogs are QtPrompts (qt_prompts.h).

#include <QColor>
#include <QString>

#include <optional>

namespace trinkora::desktop {

// Button sets of the classic message box.
// SaveDiscardCancel is the question before unsaved changes would be lost.
enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, SaveDiscardCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
// The answers keep the classic numbering, so code that stores an answer keeps its meaning.
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, Save = 8, Discard = 9 };

// The four buttons of the error dialog, in their order on screen.
enum class ErrorChoice : int { Retry = 0, Skip = 1, Cancel = 2, Abort = 3 };

// The title used when a message names none.
inline constexpr const char* kDefaultTitle = "Trinkora";

struct Message {
  QString text;
  Buttons buttons = Buttons::OK;
  QString title;          // empty: kDefaultTitle
  Icon icon = Icon::None;
  int defaultButton = 0;  // 0 first button, 1 second, 2 third
};

struct FileDialogRequest {
  QString title;
  QString folder;         // folder to start in (the nearest one above it that exists)
  QString fileName;       // proposed name (save) or preselected name (open)
  QString filter;         // Qt filter text, e.g. "Ornaments (*.orn);;All files (*)"
  QString defaultSuffix;  // added to a saved name typed without one, e.g. "orn"
};

class Prompts {
 public:
  virtual ~Prompts() = default;

  virtual Answer MessageBox(const Message& message) = 0;
  // Text entry; nullopt when the user cancels.
  virtual std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                          const QString& defaultText) = 0;
  // Chosen path, or nullopt when the user cancels.
  virtual std::optional<QString> OpenFileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> SaveFileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<QColor> ColorDialog(const QColor& initial, const QString& title) = 0;
  virtual void Beep() = 0;
  // The Retry/Skip/Cancel/Abort error dialog showing message. Closing it any other way
  // than with a button answers Cancel.
  virtual ErrorChoice ErrorDialog(const QString& message) = 0;

  // Shorthand for the common case.
  Answer Msg(const QString& text, Buttons buttons = Buttons::OK, const QString& title = {},
             Icon icon = Icon::None) {
    return MessageBox(Message{text, buttons, title, icon, 0});
  }
};

}  // namespace trinkora::desktop
