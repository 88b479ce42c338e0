#include "mainwindow/queued_input_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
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

void QueuedInputFilter::BusyChanged(bool busy) {
  if (busy) {
    if (!spellKnown_ || inputSinceSpell_) spellStart_ = InputStamp(clock_);
    spellKnown_ = false;
  } else {
    spellEnd_ = InputStamp(clock_);
    spellKnown_ = true;
    inputSinceSpell_ = false;
  }
}

bool QueuedInputFilter::MadeWhileBusy(std::uint32_t timestamp) const {
  if (!spellKnown_) return false;
  // Unsigned differences keep the comparison right across the 32-bit wrap.
  return static_cast<std::uint32_t>(timestamp - spellStart_) <=
         static_cast<std::uint32_t>(spellEnd_ - spellStart_);
}

bool QueuedInputFilter::Refused(std::uint32_t timestamp, WindowCommand command) const {
  return MadeWhileBusy(timestamp) && RefusesPressMadeWhileBusy(command);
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
      break;
    default:
      return false;
  }
  if (busy_.BusyFlag()) return false;
  inputSinceSpell_ = true;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window_) return false;
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                   event->type() == QEvent::ShortcutOverride;
  const bool refused = key ? JudgeKey(static_cast<QKeyEvent&>(*event))
                           : JudgeMouse(watched, static_cast<QMouseEvent&>(*event));
  // Accepted, a refused event goes no further: neither to the widget's parents nor, for a key,
  // to the shortcuts.
  if (refused) event->accept();
  return refused;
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
  // The override, accepted, keeps the key from acting as a shortcut; the key press that follows
  // is refused here, with the beep unless it only repeats a key already refused.
  if (key.type() == QEvent::ShortcutOverride) return true;
  if (!repeat) prompts_.Beep();
  refusedKey_ = key.key();
  return true;
}

}  // namespace trinkora
