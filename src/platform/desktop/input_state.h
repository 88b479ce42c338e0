#pragma once
// The live state of keyboard and mouse: which keys and buttons are down now, where the cursor
// is, and which widget has the keyboard focus. The interface needs no Qt Widgets; the real one is
// QtInputState (qt_input_state.h).

#include <QPoint>
#include <Qt>

class QObject;

namespace trinkora::desktop {

class InputState {
 public:
  virtual ~InputState() = default;
  virtual bool KeyDown(int qtKey) const = 0;  // a Qt::Key value
  virtual bool CtrlDown() const = 0;
  virtual Qt::MouseButtons MouseButtons() const = 0;
  virtual QPoint CursorPos() const = 0;                   // screen pixels
  virtual void SetCursorPos(const QPoint& screenPos) = 0;  // ignored where the desktop forbids it
  // Whether SetCursorPos moves the cursor on this desktop (Wayland lets no program do it).
  virtual bool CursorCanMove() const { return true; }
  // The widget with the keyboard focus (null when none has it).
  virtual QObject* FocusWidget() const = 0;
};

}  // namespace trinkora::desktop
