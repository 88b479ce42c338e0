#pragma once
// The hourglass: the waiting pointer over the whole program while a WaitCursor lives, put
// back however the scope ends.

#include <QApplication>

namespace trinkora::desktop {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace trinkora::desktop
