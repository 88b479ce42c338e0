#include "platform/desktop/error_msg_box.h"
#include "platform/desktop/qt_prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace trinkora::desktop {

namespace {

QString TitleOrDefault(const QString& title) {
  return title.isEmpty() ? QString::fromLatin1(kDefaultTitle) : title;
}

struct ButtonSet {
  QMessageBox::StandardButton buttons[3];
  Answer answers[3];
  int count;
};

ButtonSet ButtonsOf(Buttons set) {
  using B = QMessageBox;
  switch (set) {
    case Buttons::OK: return {{B::Ok}, {Answer::OK}, 1};
    case Buttons::OKCancel: return {{B::Ok, B::Cancel}, {Answer::OK, Answer::Cancel}, 2};
    case Buttons::AbortRetryIgnore:
      return {{B::Abort, B::Retry, B::Ignore}, {Answer::Abort, Answer::Retry, Answer::Ignore}, 3};
    case Buttons::YesNoCancel:
      return {{B::Yes, B::No, B::Cancel}, {Answer::Yes, Answer::No, Answer::Cancel}, 3};
    case Buttons::YesNo: return {{B::Yes, B::No}, {Answer::Yes, Answer::No}, 2};
    case Buttons::RetryCancel: return {{B::Retry, B::Cancel}, {Answer::Retry, Answer::Cancel}, 2};
    case Buttons::SaveDiscardCancel:
      return {{B::Save, B::Discard, B::Cancel}, {Answer::Save, Answer::Discard, Answer::Cancel}, 3};
  }
  return {{B::Ok}, {Answer::OK}, 1};
}

QMessageBox::Icon IconOf(Icon icon) {
  switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The answer a message box gives when it is closed without a button: Cancel when offered,
// else the only safe answer of the set (No, Ignore, OK).
Answer EscapeAnswer(Buttons set) {
  switch (set) {
    case Buttons::OK: return Answer::OK;
    case Buttons::OKCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
    case Buttons::SaveDiscardCancel: return Answer::Cancel;
    case Buttons::AbortRetryIgnore: return Answer::Ignore;
    case Buttons::YesNo: return Answer::No;
  }
  return Answer::Cancel;
}

}  // namespace

Answer QtPrompts::MessageBox(const Message& message) {
  QMessageBox box(IconOf(message.icon), TitleOrDefault(message.title), message.text,
                  QMessageBox::NoButton, parent_);
  const ButtonSet set = ButtonsOf(message.buttons);
  for (int i = 0; i < set.count; ++i) {
    QPushButton* button = box.addButton(set.buttons[i]);
    // Some desktops name it "Close without Saving"; the question names it "Discard".
    if (set.buttons[i] == QMessageBox::Discard) button->setText(QStringLiteral("Discard"));
  }
  if (message.defaultButton >= 0 && message.defaultButton < set.count)
    box.setDefaultButton(set.buttons[message.defaultButton]);
  const int result = box.exec();
  for (int i = 0; i < set.count; ++i)
    if (result == set.buttons[i]) return set.answers[i];
  return EscapeAnswer(message.buttons);
}

std::optional<QString> QtPrompts::InputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText) {
  bool ok = false;
  QString text = QInputDialog::getText(parent_, TitleOrDefault(title), prompt, QLineEdit::Normal,
                                       defaultText, &ok);
  if (!ok) return std::nullopt;
  return text;
}

namespace {

// The folder a file dialog opens in: the one asked for, or the nearest folder above it that
// exists. Handed a folder that is not there, QFileDialog would fill in its last name as the file
// name ("Desktop" when the desktop folder is missing, or a remembered folder since deleted); a
// name is filled in only when the request proposes one.
QString ExistingFolder(const QString& folder) {
  if (folder.isEmpty()) return {};
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  while (!QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) return {};
    path = parent;
  }
  return path;
}

// The chosen file, or nothing when cancelled. The arrow, not the hourglass of the work that
// asks, shows while the user chooses.
std::optional<QString> RunFileDialog(QFileDialog& dialog) {
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  QApplication::restoreOverrideCursor();
  if (!accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> QtPrompts::OpenFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(parent_, request.title, ExistingFolder(request.folder), request.filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  return RunFileDialog(dialog);
}

std::optional<QString> QtPrompts::SaveFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(parent_, request.title, ExistingFolder(request.folder), request.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  return RunFileDialog(dialog);
}

std::optional<QColor> QtPrompts::ColorDialog(const QColor& initial, const QString& title) {
  QColor chosen = QColorDialog::getColor(initial, parent_, TitleOrDefault(title));
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

void QtPrompts::Beep() { QApplication::beep(); }

ErrorChoice QtPrompts::ErrorDialog(const QString& message) {
  ErrorMsgBox box(message, parent_);
  // The arrow, not a busy hourglass, while the user must choose.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QApplication::restoreOverrideCursor();
  return box.Choice();
}

}  // namespace trinkora::desktop
