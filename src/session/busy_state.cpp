#include "session/busy_state.h"

#include "platform/threads/background_result.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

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

void WaitAside(BusyState& busy, const std::function<void()>& work) {
  if (!QCoreApplication::instance()) {
    work();
    return;
  }
  std::optional<BusyScope> spell;
  if (!busy.BusyFlag()) spell.emplace(busy);
  QEventLoop wait;
  BackgroundResult<void> done([&wait, &work] {
    // Posted to the loop's thread, so it ends the loop even when the work ends (or throws)
    // before the loop has started.
    const struct Wake {
      QEventLoop& loop;
      ~Wake() {
        QMetaObject::invokeMethod(&loop, [&loop = loop] { loop.quit(); }, Qt::QueuedConnection);
      }
    } wake{wait};
    work();
  });
  // The user's input stays in the window system's queue: no command starts in the middle of
  // this one, and what was made meanwhile is refused when it arrives. The loop also ends when
  // the program is told to quit; the work still finishes first.
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  done.Take();
}

}  // namespace trinkora
