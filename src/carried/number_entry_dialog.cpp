/*
 * Builds the Qt form for the number entry dialog and passes every user action to a NumberEntry
 * object, then calls Sync to copy that object's view state back onto the widgets. A button, key or
 * timer tick calls one logic method and then Sync. Sync mirrors the entry text, step labels,
 * visibility, the highlight, the repeat timer and hiding. Key presses on any child pass through an
 * event filter into FormKey before the focused control sees them. Activate must run before each
 * showing, and ShowModal or ShowOpen only shows the form when the logic has not already hidden it.
 */
#include "carried/number_entry_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace trinkora::carried {

namespace {

// Step-size labels are clicked through the dialog's event filter on mouse release, since a QLabel
// has no click signal; the pointing cursor marks them as clickable.
QLabel* StepLabel(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setMinimumWidth(48);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

// By default leftButtonDown_ asks Qt for the live mouse state; SetLeftButtonQuery can replace it.
NumberEntryDialog::NumberEntryDialog(NumberEntryVars& vars, NumberEntrySettings& settings,
                                     desktop::Prompts& prompts, const desktop::Clock& clock,
                                     QWidget* parent)
    : QDialog(parent), logic_(vars, settings), prompts_(prompts), clock_(clock),
      leftButtonDown_([] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; }) {
  setObjectName(QStringLiteral("GetANumber"));
  setWindowTitle(QStringLiteral(" "));
  setModal(true);

  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  entryMessage_ = new QLabel(this);
  entryMessage_->setObjectName(QStringLiteral("EntryMessage"));
  // foc_ is a 1x1 focus holder that the buttons move focus to, taking it out of the entry box; the
  // filled background lets the highlight colour set in Sync be painted.
  foc_ = new QWidget(this);
  foc_->setObjectName(QStringLiteral("Foc"));
  foc_->setFocusPolicy(Qt::StrongFocus);
  foc_->setFixedSize(1, 1);
  foc_->setAutoFillBackground(true);

  const QString captions[] = {QStringLiteral("-"), QStringLiteral("+")};
  // Even indexes get "-" and odd ones "+", so index 3 is the large "+". The pressed signal starts
  // the step at once so a hold can repeat from the press time, and released stops the repeat.
  for (int i = 0; i < 8; ++i) {
    command4_[i] = Button(QStringLiteral("Command4_%1").arg(i), captions[i % 2]);
    connect(command4_[i], &QPushButton::pressed, this, [this, i] {
      foc_->setFocus();
      logic_.StepPress(i, clock_.Seconds());
      Sync();
    });
    connect(command4_[i], &QPushButton::released, this, [this] {
      logic_.StepRelease();
      Sync();
    });
  }
  // Index 0 of each label pair sits in the main grid and index 1 in the insertion panel; Sync
  // writes the same text to both.
  for (int k = 0; k < 2; ++k) {
    label1_[k] = StepLabel(QStringLiteral("Label1_%1").arg(k), this);
    label2_[k] = StepLabel(QStringLiteral("Label2_%1").arg(k), this);
  }
  ok_ = Button(QStringLiteral("Command1_0"), QStringLiteral("OK"));
  cancel_ = Button(QStringLiteral("Command1_1"), QStringLiteral("Cancel"));
  okNext_ = Button(QStringLiteral("Command2"), QStringLiteral("OK-Next"));
  help3_ = Button(QStringLiteral("Command3"), QStringLiteral("Help"));
  scale_ = Button(QStringLiteral("ScaleBut"), QStringLiteral("Scale"));
  insert_ = Button(QStringLiteral("InsertBut"), QStringLiteral("Insert"));
  ing_ = new QLabel(this);
  ing_->setObjectName(QStringLiteral("Ing"));

  greenRaft_ = new QFrame(this);
  greenRaft_->setObjectName(QStringLiteral("GreenRaft"));
  greenRaft_->setAutoFillBackground(true);
  QPalette green = greenRaft_->palette();
  green.setColor(QPalette::Window, QColor(0x80, 0xFF, 0x80));
  greenRaft_->setPalette(green);
  auto* raft = new QGridLayout(greenRaft_);
  raft->addWidget(new QLabel(QStringLiteral("Set insertion point and direction, then click OK"),
                             greenRaft_), 0, 0, 1, 4);
  for (int i = 0; i < 3; ++i) {
    insDir_[i] = new QRadioButton(greenRaft_);
    insDir_[i]->setObjectName(QStringLiteral("InsDir_%1").arg(i));
    raft->addWidget(insDir_[i], 1, i);
    connect(insDir_[i], &QRadioButton::clicked, this, [this] { foc_->setFocus(); });
  }
  // Buttons 4 to 7 go into the insertion panel at row 2 + (i - 4) / 2, column (i - 4) % 2, so i =
  // 7 lands at row 3, column 1.
  for (int i = 4; i < 8; ++i) {
    command4_[i]->setParent(greenRaft_);
    raft->addWidget(command4_[i], 2 + (i - 4) / 2, (i - 4) % 2);
  }
  raft->addWidget(label1_[1], 2, 2);
  raft->addWidget(label2_[1], 3, 2);
  insertOk_ = Button(QStringLiteral("Command5_0"), QStringLiteral("OK"));
  insertHelp_ = Button(QStringLiteral("Command5_1"), QStringLiteral("Help"));
  insertOk_->setParent(greenRaft_);
  insertHelp_->setParent(greenRaft_);
  raft->addWidget(insertOk_, 4, 0);
  raft->addWidget(insertHelp_, 4, 1);

  auto* steps = new QGridLayout;
  steps->addWidget(command4_[0], 0, 0);
  steps->addWidget(command4_[1], 0, 1);
  steps->addWidget(label1_[0], 0, 2);
  steps->addWidget(command4_[2], 1, 0);
  steps->addWidget(command4_[3], 1, 1);
  steps->addWidget(label2_[0], 1, 2);
  auto* buttons = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(ok_), static_cast<QWidget*>(okNext_),
                     static_cast<QWidget*>(cancel_), static_cast<QWidget*>(help3_)})
    buttons->addWidget(w);
  auto* modes = new QHBoxLayout;
  modes->addWidget(scale_);
  modes->addWidget(insert_);
  modes->addWidget(ing_);
  modes->addWidget(foc_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(text1_);
  main->addWidget(entryMessage_);
  main->addLayout(steps);
  main->addLayout(modes);
  main->addWidget(greenRaft_);
  main->addLayout(buttons);

  // The timer is only started and stopped by Sync, following the logic's DynaOn flag.
  dyna_ = new QTimer(this);
  dyna_->setInterval(NumberEntry::kRepeatIntervalMs);
  connect(dyna_, &QTimer::timeout, this, &NumberEntryDialog::Dyna_Timer);
  // textEdited is not emitted by setText, so only the user's typing reaches SetText and Sync's own
  // writes do not echo back into the logic.
  connect(text1_, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.SetText(t); });
  // The form sees every key before the control that has the focus.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  // Each button moves focus to foc_, runs its logic action, then calls Sync, so a Hidden view
  // closes the dialog through done(0).
  const auto onClick = [this](QPushButton* b, auto action) {
    connect(b, &QPushButton::clicked, this, [this, action] {
      foc_->setFocus();
      action();
      Sync();
    });
  };
  onClick(ok_, [this] { logic_.Ok(); });
  onClick(cancel_, [this] { logic_.Cancel(); });
  onClick(okNext_, [this] { logic_.OkNext(); });
  onClick(scale_, [this] { logic_.Scale(); });
  onClick(insert_, [this] { logic_.Insert(); });
  onClick(insertOk_, [this] { logic_.InsertOk(); });
  // Unlike the other buttons, Help reads the focus widget without first moving the focus to foc_,
  // and it does not call Sync.
  connect(help3_, &QPushButton::clicked, this, [this] {
    QWidget* focus = QApplication::focusWidget();
    // The widget itself names the window: asking for its native id would make it native.
    logic_.Help(reinterpret_cast<quintptr>(focus));
    if (help_) help_();
  });
  connect(insertHelp_, &QPushButton::clicked, this, [this] {
    foc_->setFocus();
    logic_.InsertHelp();
    if (help_) help_();
    Sync();
  });
}

// The logic decides from the time and the button state whether to repeat the step or to stop.
void NumberEntryDialog::Dyna_Timer() {
  logic_.RepeatTick(clock_.Seconds(), leftButtonDown_());
  Sync();
}

// autoDefault is off so no button becomes the default and Enter is left to FormKey.
QPushButton* NumberEntryDialog::Button(const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// After the logic resets, the entry text is selected so that typing replaces the shown value.
void NumberEntryDialog::Activate() {
  logic_.Activate();
  Sync();
  text1_->setFocus();
  text1_->selectAll();
}

// exec runs only when the view is still not Hidden after Activate; otherwise the dialog never
// appears.
void NumberEntryDialog::ShowModal() {
  Activate();
  if (!logic_.View().Hidden) exec();
}

void NumberEntryDialog::ShowOpen() {
  Activate();
  if (!logic_.View().Hidden) open();
}

// The text is compared before setText so that an unchanged box keeps its cursor and selection.
// Carriage returns in the message become line breaks, and an empty message hides its label.
void NumberEntryDialog::Sync() {
  const NumberEntryView& v = logic_.View();
  if (text1_->text() != v.Text1) text1_->setText(v.Text1);
  entryMessage_->setText(QString(v.EntryMessage).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  entryMessage_->setVisible(!v.EntryMessage.isEmpty());
  for (int k = 0; k < 2; ++k) {
    label1_[k]->setText(v.Label1);
    label2_[k]->setText(v.Label2);
  }
  scale_->setVisible(v.ScaleVisible);
  insert_->setVisible(v.InsertVisible);
  // Once used, the two mode buttons no longer take the focus with the Tab key.
  if (!v.ScaleVisible && !v.InsertVisible && v.IngVisible) {
    scale_->setFocusPolicy(Qt::NoFocus);
    insert_->setFocusPolicy(Qt::NoFocus);
  }
  okNext_->setVisible(v.OkNextVisible);
  ing_->setText(v.Ing);
  ing_->setVisible(v.IngVisible);
  greenRaft_->setVisible(v.GreenRaftVisible);
  for (int i = 0; i < 3; ++i) insDir_[i]->setText(v.InsDirCaptions[i]);
  // InsDirSelected must lie in 0 to 2, as it indexes the three radio buttons.
  insDir_[v.InsDirSelected]->setChecked(true);
  // The palette starts from the dialog's own, so without the highlight foc_ goes back to the
  // normal window colour.
  QPalette pal = palette();
  if (v.FocHighlighted) pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
  foc_->setPalette(pal);
  // The timer is started only when inactive, so Sync on every tick does not restart its interval.
  if (v.DynaOn && !dyna_->isActive()) dyna_->start();
  if (!v.DynaOn) dyna_->stop();
  // done(0) ends exec with result 0; the visibility check keeps it from running on a dialog
  // already closed.
  if (v.Hidden && isVisible()) done(0);
}

// The input box opens with the current step text as its default answer; a cancelled box passes
// nullopt through to the logic.
void NumberEntryDialog::StepLabelClick(int pair) {
  const auto answer = prompts_.InputBox(NumberEntry::StepPromptText(),
                                        NumberEntry::StepPromptTitle(),
                                        logic_.StepPromptDefault(pair));
  logic_.StepLabelAnswered(pair, answer);
  Sync();
}

// The form's own keys, wherever they are typed: Enter is OK and then OK-Next; a typed "+" steps
// (with Shift the large step); the numeric keypad's minus is swallowed. False for every other
// key, which goes on to the control.
bool NumberEntryDialog::FormKey(QKeyEvent* key) {
  // Both the main Enter key and the keypad Enter key are consumed here.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    logic_.Enter();
    Sync();
    return true;
  }
  if (key->key() == Qt::Key_Minus && (key->modifiers() & Qt::KeypadModifier)) return true;
  const QString typed = key->text();
  // Only keys that type a single character are offered to the logic, with Shift passed as the
  // large-step flag.
  if (typed.size() == 1 &&
      logic_.TypedCharacter(typed[0], key->modifiers() & Qt::ShiftModifier, clock_.Seconds())) {
    Sync();
    return true;
  }
  return false;
}

// This catches keys that arrive while the dialog itself holds the focus, which the child filter
// does not see.
void NumberEntryDialog::keyPressEvent(QKeyEvent* event) {
  if (FormKey(event)) return;
  QDialog::keyPressEvent(event);
}

// Sync may already have closed the dialog through done(0) once Cancel hid the view, so the base
// reject runs only while it is still visible.
void NumberEntryDialog::reject() {
  logic_.Cancel();
  Sync();
  if (isVisible()) QDialog::reject();
}

// A key press on any descendant goes through FormKey first, and returning true keeps it from the
// control. A mouse release on either copy of a label opens the prompt for that label's pair.
bool NumberEntryDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      isAncestorOf(static_cast<QWidget*>(watched)) && FormKey(static_cast<QKeyEvent*>(event)))
    return true;
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int k = 0; k < 2; ++k) {
      if (watched == label1_[k]) { StepLabelClick(0); return true; }
      if (watched == label2_[k]) { StepLabelClick(1); return true; }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace trinkora::carried
