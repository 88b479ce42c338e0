#include "mainwindow/queued_input_filter.h"

#include <QInputEvent>
#include <QWidget>

#include <ctime>

namespace trinkora {

std::uint32_t InputClockNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

QueuedInputFilter::QueuedInputFilter(QWidget* window, std::function<bool()> busy,
                                     std::function<void()> beep, QObject* parent)
    : QObject(parent), window_(window), busy_(std::move(busy)), beep_(std::move(beep)) {}

void QueuedInputFilter::BusyChanged(bool busy) {
  if (busy) {
    spellStart_ = InputClockNow();
    spellKnown_ = false;
  } else {
    spellEnd_ = InputClockNow();
    spellKnown_ = true;
  }
}

bool QueuedInputFilter::MadeWhileBusy(std::uint32_t timestamp) const {
  if (!spellKnown_) return false;
  // Unsigned differences keep the comparison right across the 32-bit wrap.
  return static_cast<std::uint32_t>(timestamp - spellStart_) <=
         static_cast<std::uint32_t>(spellEnd_ - spellStart_);
}

bool QueuedInputFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
      break;
    default:
      return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window_ || (busy_ && busy_())) return false;
  const auto* input = static_cast<QInputEvent*>(event);
  if (!MadeWhileBusy(static_cast<std::uint32_t>(input->timestamp()))) return false;
  // Accepted, the override keeps the key from acting as a shortcut; the key press that follows
  // is refused here with the beep.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
  } else if (beep_) {
    beep_();
  }
  return true;
}

}  // namespace trinkora
