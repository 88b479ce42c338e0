#pragma once
// The program's prompts as real dialogs over Qt Widgets (the interface is prompts.h).

#include "platform/desktop/prompts.h"

class QWidget;

namespace trinkora::desktop {

// The real dialogs, over Qt Widgets. Dialogs are modal to the parent window when one is set.
class QtPrompts final : public Prompts {
 public:
  explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  Answer MessageBox(const Message& message) override;
  std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                  const QString& defaultText) override;
  std::optional<QString> OpenFileDialog(const FileDialogRequest& request) override;
  std::optional<QString> SaveFileDialog(const FileDialogRequest& request) override;
  std::optional<QColor> ColorDialog(const QColor& initial, const QString& title) override;
  void Beep() override;
  ErrorChoice ErrorDialog(const QString& message) override;

 private:
  QWidget* parent_;
};

}  // namespace trinkora::desktop
