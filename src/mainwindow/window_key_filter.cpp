#include "mainwindow/window_key_filter.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

namespace trinkora {

WindowKeyFilter::WindowKeyFilter(QWidget* window, std::function<bool(const QKeyEvent&)> keyDown,
                                 std::function<void(const QKeyEvent&)> keyUp, QObject* parent)
    : QObject(parent), window_(window), keyDown_(std::move(keyDown)), keyUp_(std::move(keyUp)) {}

bool WindowKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  // The menu bar keeps its own keys while the user walks it with the keyboard.
  if (!widget || widget->window() != window_ || qobject_cast<const QMenuBar*>(widget)) return false;
  // A key a control ignores travels on to its parents and passes here again; the window's
  // handlers only record the Ctrl state for keys that are not theirs, so that is harmless.
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (type == QEvent::KeyRelease) {
    if (keyUp_) keyUp_(key);
    return false;
  }
  return keyDown_ && keyDown_(key);
}

}  // namespace trinkora
