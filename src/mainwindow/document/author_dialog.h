#pragma once
// The small modal dialog "Title and Author": the open ornament's title and author for
// confirmation, and the auto-save option.
//
// The auto-save box acts at once, whichever button then closes the dialog: checking it
// creates AutoSave.txt (holding the integer 1), unchecking deletes it. Only the user's own
// clicks act; checking it on opening, because AutoSave.txt exists, writes nothing.
//
// OK takes the texts as title and author; Cancel leaves both as they were and marks the
// dialog cancelled. Closing it any other way (Esc, the window manager) also leaves title and
// author unchanged, but is not a cancel.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trinkora {

class AuthorDialog final : public QDialog {
  Q_OBJECT
 public:
  // Designed inside size, in pixels (4930 x 2720 twips).
  static constexpr int kWidth = 329;
  static constexpr int kHeight = 181;

  // Load: the texts from title and author, the box checked when autoSaveFile exists.
  AuthorDialog(const QString& title, const QString& author, const QString& autoSaveFile,
               QWidget* parent = nullptr);

  QLabel* AuthorLab(int i) const { return i == 0 ? by_ : heading_; }
  QLineEdit* Title() const { return title_; }
  QLineEdit* Author() const { return author_; }
  QPushButton* But(int i) const { return i == 0 ? ok_ : cancel_; }
  QCheckBox* AutoSave() const { return autoSave_; }

  // After the dialog closed: true after Cancel.
  bool AuthorDialogCancelled = false;
  // The title and author OK took; empty unless OK closed the dialog.
  bool TookTexts = false;
  QString OrnamentTitle;
  QString OrnamentAuthor;

  void But_Click(int index);
  void AutoSave_Click();
  // Esc and the window manager's close.
  void reject() override;

 private:
  QString autoSaveFile_;
  QLabel* by_ = nullptr;
  QLabel* heading_ = nullptr;
  QLineEdit* title_ = nullptr;
  QLineEdit* author_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QCheckBox* autoSave_ = nullptr;
};

}  // namespace trinkora
