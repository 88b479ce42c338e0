#pragma once
// Clicks and key presses the user made while the program was busy wait in the window system's
// queue, because nothing processes input during a load or save. When they finally arrive they
// must not act: a Delete clicked during a save would delete afterwards. This filter tells them
// by their time stamp (a press stamped within the last busy spell was made while the program
// was busy) and asks the command table what the press runs: the command of the press's target
// (PressCommandOf) or of the key (KeyCommand), whose guard says whether a press made during a
// spell is refused (RefusesPressMadeWhileBusy). A refused press is refused with a beep; one
// the guard lets run (a direction of the direction panel) acts when it arrives.
//
// A refused click is refused as a whole, with one beep: its release (the command bar's labels
// and the thumbnails act on the release), the moves of a drag it starts, and the second click
// of a double click made in the spell. A key held down through the spell is refused with its
// repeats, however long after the spell they come. A click or key press made after the spell
// acts as usual, also when the window system counts it as the second half of a double click
// whose first half was refused: the widget then gets the plain press it is.
//
// A spell is any stretch in which the window takes no input: a busy spell (a load, a save, a
// sheet) and the run of every command (the command runner reports each), the two joined where
// they overlap. It begins with the input that started it: the last input the program took, when
// that was made just before (the press, release or key whose handler runs the command), so
// input made between that press and the start of the command's work is judged too. A wheel
// is judged as a press, on the widget under it: a run of wheel steps made during a spell is
// refused with one beep. A repeat of a key whose press acted, made during a spell, is dropped
// without a beep (the key was held before the work began and still is): it does not pile up
// behind the work, and the repeats after the spell act. Input that reaches the window while a
// command still runs (an event loop inside its work) is judged as made in its spell, so no
// command starts in the middle of another.
//
// Window systems stamp input events with the monotonic clock in milliseconds (X servers and
// Wayland compositors on Linux), wrapping at 32 bits; the spell is measured with the same clock,
// the program's (desktop::SteadyClock, which is that monotonic clock; tests hand in their own).
// A display whose clock differs (a remote X server) simply has no press refused this way.

#include "session/busy_state.h"
#include "mainwindow/command_table.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/prompts.h"

#include <QEvent>
#include <QObject>

#include <cstdint>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace trinkora {

// clock's time as input events are stamped: milliseconds, wrapping at 32 bits.
std::uint32_t InputStamp(const desktop::Clock& clock);

class QueuedInputFilter final : public QObject {
 public:
  // window: only presses aimed at it (and the widgets inside it) are judged; dialogs are left
  // alone. clock: the clock the spells are measured with. busy: the window's busy state.
  // prompts: a refusal is heard as their beep.
  QueuedInputFilter(QWidget* window, const desktop::Clock& clock, const BusyState& busy,
                    desktop::Prompts& prompts, QObject* parent = nullptr);

  // The busy state changed; records when a spell began or ended. Spells with no input
  // processed between them (a save before a load) count as one: input made in the first
  // waits through the second as well.
  void BusyChanged(bool busy);
  // A command started (true) or ended (false): its run is a spell too.
  void CommandRunning(bool running);

  // True when an input event stamped at timestamp was made during the last busy spell.
  bool MadeWhileBusy(std::uint32_t timestamp) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A press made during the spell that its command's guard refuses.
  bool Refused(std::uint32_t timestamp, WindowCommand command) const;
  bool JudgeMouse(QObject* watched, QMouseEvent& mouse);
  bool JudgeKey(QKeyEvent& key);
  bool JudgeWheel(QObject* watched, QWheelEvent& wheel);
  // Starts or ends a spell when the busy state or a command's run changed.
  void SpellChanged();
  // Where a spell that begins now begins: the last input taken, when made just before.
  std::uint32_t SpellStart() const;

  QWidget* window_;
  const desktop::Clock& clock_;
  const BusyState& busy_;
  desktop::Prompts& prompts_;
  bool busyNow_ = false;
  bool commandRunning_ = false;
  bool inSpell_ = false;
  // The time stamp of the last input event the program took (none before the first).
  bool tookInput_ = false;
  std::uint32_t lastTaken_ = 0;
  bool spellKnown_ = false;
  std::uint32_t spellStart_ = 0;
  std::uint32_t spellEnd_ = 0;
  // Whether any input reached the program since the last spell ended.
  bool inputSinceSpell_ = false;
  // A click whose press was refused is under way: its release and drag go with it.
  bool refusingClick_ = false;
  // The last click was refused and is over: a double click next is its second half.
  bool lastClickRefused_ = false;
  // The press or double click last let through, while Qt hands it on to its widget's parents.
  const QEvent* passedPress_ = nullptr;
  QEvent::Type passedType_ = QEvent::None;
  // The key whose press was refused, until it is released (0: none): its repeats go with it.
  int refusedKey_ = 0;
  // The wheel steps are being refused: the run had its beep.
  bool refusingWheel_ = false;
};

}  // namespace trinkora
