#include "document/busy_state.h"

#include <QCoreApplication>

namespace trinkora {

void BusyState::IamWorkingHere(bool busy) {
  busy_ = busy;
  if (show_) show_(busy);
  // Presses queued before the change reach their handlers under the new state.
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace trinkora
