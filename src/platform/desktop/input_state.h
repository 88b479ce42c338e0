#pragma once
// The live state of keyboard and mouse: which keys and buttons are down now, where the cursor
// is, and which widget has the keyboard focus.

#include <QObject>
#include <QPoint>
#include <QSet>

class QWidget;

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
  virtual QWidget* FocusWidget() const = 0;
};

// Qt keeps no table of keys held down, so this one watches the application's key events.
// Keys are forgotten when the application loses the focus, as their release cannot be seen.
class QtInputState final : public QObject, public InputState {
  Q_OBJECT
 public:
  QtInputState();  // installs itself on the running application
  ~QtInputState() override;

  bool KeyDown(int qtKey) const override { return down_.contains(qtKey); }
  bool CtrlDown() const override;
  Qt::MouseButtons MouseButtons() const override;
  QPoint CursorPos() const override;
  void SetCursorPos(const QPoint& screenPos) override;
  bool CursorCanMove() const override;
  QWidget* FocusWidget() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSet<int> down_;
};

}  // namespace trinkora::desktop
