#pragma once
// Clicks and key presses the user made while the program was busy wait in the window system's
// queue, because nothing processes input during a load or save. When they finally arrive they
// must not act: a Delete clicked during a load would delete afterwards. This filter refuses
// them with a beep, telling them by their time stamp: a press stamped within the last busy
// spell was made while the program was busy.
//
// Window systems stamp input events with the monotonic clock in milliseconds (X servers and
// Wayland compositors on Linux), wrapping at 32 bits; the spell is measured with the same clock.
// A display whose clock differs (a remote X server) simply has no press refused this way.

#include <QObject>

#include <cstdint>
#include <functional>

class QWidget;

namespace trinkora {

// The clock input events are stamped with: monotonic milliseconds, wrapping at 32 bits.
std::uint32_t InputClockNow();

class QueuedInputFilter final : public QObject {
 public:
  // window: only presses aimed at it (and the widgets inside it) are judged; dialogs are left
  // alone. busy: the busy state's flag. beep: how a refusal is heard.
  QueuedInputFilter(QWidget* window, std::function<bool()> busy, std::function<void()> beep,
                    QObject* parent = nullptr);

  // The busy state changed; records when a spell began or ended.
  void BusyChanged(bool busy);

  // True when an input event stamped at timestamp was made during the last busy spell.
  bool MadeWhileBusy(std::uint32_t timestamp) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<bool()> busy_;
  std::function<void()> beep_;
  bool spellKnown_ = false;
  std::uint32_t spellStart_ = 0;
  std::uint32_t spellEnd_ = 0;
};

}  // namespace trinkora
