/*
 * Keeps a set of held keys by filtering every event of the running application; the other input
 * questions are answered straight from Qt's global state.
 */
#include "platform/desktop/qt_input_state.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QWidget>

namespace trinkora::desktop {

QtInputState::QtInputState() {
  // Without an application yet, no filter is installed and KeyDown stays false for every key.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QtInputState::~QtInputState() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool QtInputState::CtrlDown() const {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

Qt::MouseButtons QtInputState::MouseButtons() const { return QGuiApplication::mouseButtons(); }

QPoint QtInputState::CursorPos() const { return QCursor::pos(); }

void QtInputState::SetCursorPos(const QPoint& screenPos) { QCursor::setPos(screenPos); }

bool QtInputState::CursorCanMove() const {
  // Qt cannot move the pointer under Wayland, so callers check this before SetCursorPos.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QObject* QtInputState::FocusWidget() const { return QApplication::focusWidget(); }

bool QtInputState::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      down_.insert(key->key());
      break;
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      // A held key sends repeat releases between its repeat presses; only the real release removes
      // it.
      if (!key->isAutoRepeat()) down_.remove(key->key());
      break;
    }
    case QEvent::ApplicationDeactivate: down_.clear(); break;
    default: break;
  }
  // The base result lets every event reach its target; the filter only watches.
  return QObject::eventFilter(watched, event);
}

}  // namespace trinkora::desktop
