#pragma once
// The file selection form: a thin Qt dialog over FileSelect (file_select.h). Controls keep
// their old object names (Preview, PassedName, Question, RadioOp_0 ... RadioOp_3, OptionText_0
// ..., SaveFancyChk, Button_0 ... Button_3, DirRaft, LListView1_0, LListView1_1, ListStyle_0,
// ListStyle_1, FoldersButton, KillButton, FurPickB, FileNameBox, ShowWhat, ProjName, Label2),
// so tests and style sheets find them.
//
// Use: fill the FileSelectVars, call ShowModal(), read the variables back. Set-up runs once
// per showing (not whenever the window is activated again, for example after a message box).
// Escape and the window's close button cancel, as the Cancel button does.

#include "carried/file_select.h"

#include <QDialog>
#include <QImage>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace trinkora::carried {

class FileSelectDialog final : public QDialog {
  Q_OBJECT
 public:
  FileSelectDialog(FileSelectVars& vars, FileSelectSettings& settings, LibraryList& libraries,
                   desktop::Prompts& prompts, FileTable& files, QWidget* parent = nullptr);

  // Sets the form up from the variables and runs it modally until an ending action.
  void ShowModal();
  // Sets it up and shows it without waiting (for callers with their own loop, and tests).
  void ShowOpen();

  FileSelect& Logic() { return logic_; }
  // The picture the preview box holds (96 x 96; null when it holds none).
  const QImage& PreviewImage() const { return previewImage_; }

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Activate();
  void Sync();
  void After();
  void RenderPreview();
  QPushButton* Button(const QString& name, const QString& caption, QWidget* parent);
  QToolButton* PictureButton(const QString& name, const QString& tip, QWidget* parent);

  FileSelect logic_;
  bool syncing_ = false;
  PreviewState shownPreview_;
  QImage previewImage_;

  QLabel* preview_;
  QLabel* label2_;
  QLabel* passedName_;
  QFrame* picture1_;
  QLabel* question_;
  std::array<QRadioButton*, 4> radioOp_{};
  std::array<QLabel*, 4> optionText_{};
  QCheckBox* saveFancyChk_;
  std::array<QPushButton*, 4> button_{};
  QFrame* dirRaft_;
  std::array<QListWidget*, 2> lListView1_{};
  std::array<QToolButton*, 2> listStyle_{};
  QToolButton* foldersButton_;
  QToolButton* killButton_;
  QToolButton* furPickB_;
  QLineEdit* fileNameBox_;
  QComboBox* showWhat_;
  QLabel* projName_;
  QTimer* startShow_;
  QTimer* hiLight_;
  QTimer* checkSelect_;
};

}  // namespace trinkora::carried
