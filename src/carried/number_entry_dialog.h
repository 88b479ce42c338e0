#pragma once
// The number entry dialog: a thin Qt form over NumberEntry (number_entry.h). Controls keep
// their old object names (Text1, Command4_0 ... Command4_7, Label1_0, GreenRaft, ...), so tests
// and style sheets find them.
//
// Use: fill the NumberEntryVars, call ShowModal(), read the variables back. The dialog hides on
// OK, OK-Next, Enter and Cancel, and keeps its controls between showings.

#include "carried/number_entry.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/prompts.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QFrame;
class QKeyEvent;

namespace trinkora::carried {

class NumberEntryDialog final : public QDialog {
  Q_OBJECT
 public:
  NumberEntryDialog(NumberEntryVars& vars, NumberEntrySettings& settings,
                    desktop::Prompts& prompts, const desktop::Clock& clock,
                    QWidget* parent = nullptr);

  // Sets the dialog up from the variables and runs it modally until it hides.
  void ShowModal();
  // Sets it up and shows it without waiting (for callers with their own loop, and tests).
  void ShowOpen();

  // Context help for the dialog; by default none is installed.
  void SetHelp(std::function<void()> help) { help_ = std::move(help); }
  // Whether the left mouse button is down now; the repeat timer asks it. Tests replace it.
  void SetLeftButtonQuery(std::function<bool()> query) { leftButtonDown_ = std::move(query); }

  // Escape and the window's close button cancel, as the Cancel button does.
  void reject() override;

  // What the repeat timer runs every 100 ms while a step button is held.
  void Dyna_Timer();

  NumberEntry& Logic() { return logic_; }
  QTimer* Dyna() const { return dyna_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Activate();
  void Sync();
  void StepLabelClick(int pair);
  bool FormKey(QKeyEvent* key);
  QPushButton* Button(const QString& name, const QString& caption);

  NumberEntry logic_;
  desktop::Prompts& prompts_;
  const desktop::Clock& clock_;
  std::function<void()> help_;
  std::function<bool()> leftButtonDown_;

  QLineEdit* text1_;
  QLabel* entryMessage_;
  std::array<QPushButton*, 8> command4_{};
  std::array<QLabel*, 2> label1_{}, label2_{};
  QPushButton *ok_, *cancel_, *okNext_, *help3_, *scale_, *insert_, *insertOk_, *insertHelp_;
  QLabel* ing_;
  QFrame* greenRaft_;
  std::array<QRadioButton*, 3> insDir_{};
  QWidget* foc_;
  QTimer* dyna_;
};

}  // namespace trinkora::carried
