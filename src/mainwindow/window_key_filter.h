#pragma once
// The window's keys reach it before any control inside it: the slice keys (arrows, Delete,
// "<" and ">", Ctrl+A, Ctrl+C, Ctrl+V) act whichever control has the keyboard focus, so a
// list or other control with the focus never takes them for itself (a list would select all
// rows on Ctrl+A and move its current row on the arrows).
//
// Installed on the application, it sees every key event aimed at the window or a widget
// inside it; dialogs and menus, which are windows of their own, keep their keys.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace trinkora {

class WindowKeyFilter final : public QObject {
 public:
  // keyDown: handles a key press, true when it was the window's (the press then goes no
  // further); keyUp: sees every key release, which goes on as usual.
  WindowKeyFilter(QWidget* window, std::function<bool(const QKeyEvent&)> keyDown,
                  std::function<void(const QKeyEvent&)> keyUp, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<bool(const QKeyEvent&)> keyDown_;
  std::function<void(const QKeyEvent&)> keyUp_;
};

}  // namespace trinkora
