#pragma once
// Holds a request to end the program (a quit signal, the close box, Exit) that arrives while
// the program is in the middle of something: start-up, a document load or save, a modal dialog.
// The request runs once that work is over, so the shut-down runs exactly once and nothing of
// the interrupted work continues after it. While a request is held, open modal dialogs are
// dismissed (answered as if their close box was used): a dialog nobody answers, because the
// user has logged out, never keeps the program alive. Before the window shows, dialogs are left
// to the user: the one question asked then ("Load Last Ornament?") decides whether the last
// ornament is kept, and a dismissal must not answer it.

#include <QObject>
#include <QTimer>

#include <functional>

namespace trinkora {

class QuitGate final : public QObject {
 public:
  // busy: true while the window's busy state holds; shown: true once the window shows;
  // close: asks the window to close again.
  QuitGate(std::function<bool()> busy, std::function<bool()> shown, std::function<void()> close,
           QObject* parent = nullptr);

  // For the window's close handler: true when the close must wait (the request is kept and
  // the close is asked again once the work is over); false when the shut-down may run now.
  bool Hold();
  bool Pending() const { return pending_; }
  // True while some work that a close must wait for is under way.
  bool Working() const;

  // Marks a stretch of work during which a close must wait.
  class Scope {
   public:
    explicit Scope(QuitGate& gate) : gate_(gate) { ++gate_.depth_; }
    ~Scope() { gate_.Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    QuitGate& gate_;
  };

  // Answers every open modal dialog as if its close box was used.
  static void DismissModalDialogs();

 private:
  void Leave();

  std::function<bool()> busy_;
  std::function<bool()> shown_;
  std::function<void()> close_;
  int depth_ = 0;
  bool pending_ = false;
  // Asks again now and then while the request waits, in case the work ends inside a dialog's
  // own event loop rather than in a scope.
  QTimer retry_;
};

}  // namespace trinkora
