#pragma once
// The modal error dialog with its four buttons Retry, Skip, Cancel and Abort.

#include "platform/desktop/prompts.h"

#include <QDialog>

namespace trinkora::desktop {

class ErrorMsgBox final : public QDialog {
  Q_OBJECT
 public:
  explicit ErrorMsgBox(const QString& message, QWidget* parent = nullptr);

  // The button that closed the dialog; Cancel when it was closed any other way
  // (close box, Escape), so a closed dialog can never loop on Retry.
  ErrorChoice Choice() const { return choice_; }

 private:
  ErrorChoice choice_ = ErrorChoice::Cancel;
};

}  // namespace trinkora::desktop
