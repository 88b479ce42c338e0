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
//
// The document stores title and author in Windows-1252. Before OK (or Esc) takes texts with
// characters it cannot hold, the dialog names them and stays open: Yes puts the nearest
// letters in their place (Ł as L) and leaves out the others (日, 🎄), No leaves the texts for
// the user to change. Nothing is changed without a word.

#include "document/title_author.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trinkora {

namespace desktop {
class Prompts;
}

class AuthorDialog final : public QDialog {
  Q_OBJECT
 public:
  // Designed inside size, in pixels (4930 x 2720 twips).
  static constexpr int kWidth = 329;
  static constexpr int kHeight = 181;

  // Load: the texts from title and author, the box checked when autoSaveFile exists.
  AuthorDialog(const QString& title, const QString& author, const QString& autoSaveFile,
               desktop::Prompts& prompts, QWidget* parent = nullptr);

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
  // True when the document can keep title and author as they are; otherwise asks, as above,
  // and the dialog stays open.
  bool Keepable(const QString& title, const QString& author);

  QString autoSaveFile_;
  desktop::Prompts& prompts_;
  QString openedTitle_;
  QString openedAuthor_;
  QLabel* by_ = nullptr;
  QLabel* heading_ = nullptr;
  QLineEdit* title_ = nullptr;
  QLineEdit* author_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QCheckBox* autoSave_ = nullptr;
};

// The document's title dialog, run modally over Parent. Beside the widget Near (the window's
// model): its top left 40 pixels left of Near and 40 below the top of Parent's frame, read as
// the dialog opens, as the window is then; at the parent's centre without Near.
class AuthorDialogRunner final : public TitleAuthorDialog {
 public:
  explicit AuthorDialogRunner(desktop::Prompts& prompts) : prompts_(prompts) {}

  QWidget* Parent = nullptr;
  QWidget* Near = nullptr;
  // Runs the dialog; tests replace it. Returns when the dialog has closed.
  std::function<void(AuthorDialog&)> RunDialog = [](AuthorDialog& dialog) { dialog.exec(); };

  Answer AskTitleAndAuthor(const QString& title, const QString& author,
                           const QString& autoSaveFile) override;

 private:
  desktop::Prompts& prompts_;
};

}  // namespace trinkora
