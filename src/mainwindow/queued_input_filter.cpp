#include "mainwindow/queued_input_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace trinkora {

std::uint32_t InputStamp(const desktop::Clock& clock) {
  const double ms = std::floor(clock.Seconds() * 1000.0);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::max(ms, 0.0)));
}

QueuedInputFilter::QueuedInputFilter(QWidget* window, const desktop::Clock& clock,
                                     const BusyState& busy, desktop::Prompts& prompts,
                                     QObject* parent)
    : QObject(parent), window_(window), clock_(clock), busy_(busy), prompts_(prompts) {}

namespace {
// The input that starts a command is taken a moment before the command's work begins. An input
// taken longer ago than this, or stamped on another clock, did not start it: the spell then
// begins when its work does.
constexpr std::uint32_t kStartingInputAge = 2000;  // ms
}  // namespace

void QueuedInputFilter::BusyChanged(bool busy) {
  busyNow_ = busy;
  SpellChanged();
}

void QueuedInputFilter::CommandRunning(bool running) {
  commandRunning_ = running;
  SpellChanged();
}

void QueuedInputFilter::SpellChanged() {
  const bool spell = busyNow_ || commandRunning_;
  if (spell == inSpell_) return;
  inSpell_ = spell;
  if (spell) {
    if (!spellKnown_ || inputSinceSpell_) spellStart_ = SpellStart();
    spellKnown_ = false;
  } else {
    spellEnd_ = InputStamp(clock_);
    spellKnown_ = true;
    inputSinceSpell_ = false;
    refusingWheel_ = false;  // wheel steps made in this spell are a run of their own
  }
}

std::uint32_t QueuedInputFilter::SpellStart() const {
  const std::uint32_t now = InputStamp(clock_);
  if (tookInput_ && static_cast<std::uint32_t>(now - lastTaken_) <= kStartingInputAge)
    return lastTaken_;
  return now;
}

bool QueuedInputFilter::MadeWhileBusy(std::uint32_t timestamp) const {
  if (!spellKnown_) return false;
  // Unsigned differences keep the comparison right across the 32-bit wrap.
  return static_cast<std::uint32_t>(timestamp - spellStart_) <=
         static_cast<std::uint32_t>(spellEnd_ - spellStart_);
}

bool QueuedInputFilter::Refused(std::uint32_t timestamp, WindowCommand command) const {
  // Input that reaches the window while a command still runs (an event loop inside its work)
  // is made in its spell too: no command starts from input in the middle of another.
  return (commandRunning_ || MadeWhileBusy(timestamp)) && RefusesPressMadeWhileBusy(command);
}

bool QueuedInputFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
      break;
    default:
      return false;
  }
  const auto stamp = static_cast<std::uint32_t>(static_cast<QInputEvent*>(event)->timestamp());
  const auto took = [this, stamp] {
    tookInput_ = true;
    lastTaken_ = stamp;
    return false;
  };
  if (busy_.BusyFlag()) return took();
  inputSinceSpell_ = true;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Input to another window (a menu's item, a dialog) is taken as it comes; a menu item's
  // release is what starts its command.
  if (!widget || widget->window() != window_) return took();
  bool refused = false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      refused = JudgeKey(static_cast<QKeyEvent&>(*event));
      break;
    case QEvent::Wheel:
      refused = JudgeWheel(watched, static_cast<QWheelEvent&>(*event));
      break;
    default:
      refused = JudgeMouse(watched, static_cast<QMouseEvent&>(*event));
      break;
  }
  if (!refused) return took();
  // Accepted, a refused event goes no further: neither to the widget's parents nor, for a key,
  // to the shortcuts.
  event->accept();
  return true;
}

bool QueuedInputFilter::JudgeWheel(QObject* watched, QWheelEvent& wheel) {
  // Qt hands a wheel step its widget ignores on to the widget's parents, as the same event.
  const bool passedOn = &wheel == passedPress_ && wheel.type() == passedType_;
  passedPress_ = nullptr;
  if (passedOn) return false;
  if (!Refused(static_cast<std::uint32_t>(wheel.timestamp()), PressCommandOf(watched))) {
    refusingWheel_ = false;
    passedPress_ = &wheel;
    passedType_ = wheel.type();
    return false;
  }
  if (!refusingWheel_) prompts_.Beep();  // one beep for the steps of one turn
  refusingWheel_ = true;
  return true;
}

bool QueuedInputFilter::JudgeMouse(QObject* watched, QMouseEvent& mouse) {
  // Qt hands a press its widget ignores on to the widget's parents, as the same event: it was
  // judged by the command of the widget it was made on, not by theirs.
  const bool passedOn = &mouse == passedPress_ && mouse.type() == passedType_;
  passedPress_ = nullptr;
  if (passedOn) return false;
  // A press or double click made during the spell on a target whose command refuses it; one
  // let through is remembered while Qt passes it on.
  const auto refusedPress = [&] {
    if (Refused(static_cast<std::uint32_t>(mouse.timestamp()), PressCommandOf(watched)))
      return true;
    passedPress_ = &mouse;
    passedType_ = mouse.type();
    return false;
  };
  switch (mouse.type()) {
    case QEvent::MouseButtonPress:
      if (!refusedPress()) {
        refusingClick_ = lastClickRefused_ = false;
        return false;
      }
      if (!refusingClick_) prompts_.Beep();  // a second button during a refused click is part of it
      refusingClick_ = true;
      return true;
    case QEvent::MouseButtonDblClick:
      if (refusingClick_) return true;
      if (lastClickRefused_) {
        lastClickRefused_ = false;
        refusingClick_ = refusedPress();
        // Both halves made in the spell: one refused double click.
        if (refusingClick_) return true;
        // The first half was refused, this one was made afterwards: the user's own click, which
        // the widget never saw the first half of.
        QMouseEvent press(QEvent::MouseButtonPress, mouse.position(), mouse.scenePosition(),
                          mouse.globalPosition(), mouse.button(), mouse.buttons(),
                          mouse.modifiers(), mouse.pointingDevice());
        press.setTimestamp(mouse.timestamp());
        QCoreApplication::sendEvent(watched, &press);
        return true;
      }
      if (!refusedPress()) return false;
      prompts_.Beep();
      refusingClick_ = true;
      return true;
    case QEvent::MouseButtonRelease:
      if (!refusingClick_) return false;
      if (mouse.buttons() == Qt::NoButton) {
        refusingClick_ = false;
        lastClickRefused_ = true;
      }
      return true;
    default:  // a move: with a button held it drags
      if (!refusingClick_) return false;
      if (mouse.buttons() != Qt::NoButton) return true;
      refusingClick_ = false;  // no button is held: the release went elsewhere
      return false;
  }
}

bool QueuedInputFilter::JudgeKey(QKeyEvent& key) {
  const bool repeat = refusedKey_ != 0 && key.key() == refusedKey_ && key.isAutoRepeat();
  if (key.type() == QEvent::KeyRelease) {
    // Releases go on (the window records the Ctrl state from them); the key's refusal ends
    // with its own release.
    if (key.key() == refusedKey_ && !key.isAutoRepeat()) refusedKey_ = 0;
    return false;
  }
  const WindowCommand command =
      KeyCommand(key.key(), key.modifiers().testFlag(Qt::ControlModifier));
  if (!repeat && !Refused(static_cast<std::uint32_t>(key.timestamp()), command)) {
    if (key.type() == QEvent::KeyPress) refusedKey_ = 0;
    return false;
  }
  // A repeat of a key pressed before the spell, held through it: dropped without a beep, and
  // the key stays live, so the repeats made after the spell act.
  if (!repeat && key.isAutoRepeat()) return true;
  // The override, accepted, keeps the key from acting as a shortcut; the key press that follows
  // is refused here, with the beep unless it only repeats a key already refused.
  if (key.type() == QEvent::ShortcutOverride) return true;
  if (!repeat) prompts_.Beep();
  refusedKey_ = key.key();
  return true;
}

}  // namespace trinkora
