#pragma once
// The left button on a widget of the window, as the window system sends it, for the window
// tests.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace trinkora::testing {

inline void Mouse(QWidget* widget, QEvent::Type type, QPointF at,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ||
                                        type == QEvent::MouseButtonDblClick
                                    ? Qt::LeftButton
                                    : Qt::NoButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(widget, &event);
}

// A double click: press, release, double click, release.
inline void DoubleClick(QWidget* widget, QPointF at,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Mouse(widget, QEvent::MouseButtonPress, at);
  Mouse(widget, QEvent::MouseButtonRelease, at);
  Mouse(widget, QEvent::MouseButtonDblClick, at, modifiers);
  Mouse(widget, QEvent::MouseButtonRelease, at);
}

}  // namespace trinkora::testing
