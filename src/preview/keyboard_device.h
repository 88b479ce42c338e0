#pragma once
// The keyboard as the frame step samples it: a table of 256 key states by the classic keyboard
// scan codes (57 is the space bar), filled from the desktop layer's key state at each poll, and
// the live state of a few virtual keys and mouse buttons for codes 0 and below.
//
// Only keys pressed in this program are seen: watching the keyboard while another program has
// the focus would read what the user types there.

#include "platform/desktop/input_state.h"
#include "platform/desktop/prompts.h"

#include <array>
#include <cstdint>

namespace trinkora {

class KeyboardDevice {
 public:
  // Opens the device over input. Without one, shows "Error starting Direct Input, please make
  // sure you have DirectX installed" and returns false; the caller ends the program.
  bool InitDirectInput(const desktop::InputState* input, desktop::Prompts& prompts);
  void PollKeyboard();
  // Key 1-255: from the last poll. Key <= 0: the live state of virtual key |Key| (1, 2 and 4
  // the mouse buttons, 16 Shift, 17 Ctrl, 18 Alt, 32 space, 48-57 digits, 65-90 letters).
  // Keys above 255: false.
  bool KeyIsDown(std::int16_t key) const;

  static constexpr std::int16_t kSpaceBar = 57;

 private:
  const desktop::InputState* input_ = nullptr;
  std::array<std::uint8_t, 256> KeyboardState{};
};

}  // namespace trinkora
