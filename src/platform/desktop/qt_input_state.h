#pragma once
// The live keyboard and mouse state of the running application (the interface is input_state.h).

#include "platform/desktop/input_state.h"

#include <QObject>
#include <QSet>

namespace trinkora::desktop {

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
  QObject* FocusWidget() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSet<int> down_;
};

}  // namespace trinkora::desktop
