#include "session/busy_state.h"

#include <QCoreApplication>

namespace trinkora {

void BusyState::IamWorkingHere(bool busy, BusyWith with) {
  busy_ = busy;
  with_ = busy ? with : BusyWith::Nothing;
  if (show_) show_(busy);
  // Let the window show the change (pointer, menus) before the long work starts. User input
  // waits until the work is over, so no command runs in the middle of a load or save; a close
  // that arrives meanwhile finds the flag set and waits too. At the end nothing is processed
  // here: the caller's work goes on after this call, and the event loop follows soon enough.
  if (busy && QCoreApplication::instance())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace trinkora
