/*
 * Forwards the mouse, Ctrl and focus questions to desktop::InputState; FocusCheck compares by
 * identity.
 */
#include "common/cursor_keys.h"


namespace trinkora {

void SetMousePos(desktop::InputState& input, const QPoint& screenPos) {
  input.SetCursorPos(screenPos);
}

QPoint GetMousePos(const desktop::InputState& input) { return input.CursorPos(); }

bool CtrlKeyDown(const desktop::InputState& input) { return input.CtrlDown(); }

bool FocusCheck(const desktop::InputState& input, const QObject* window) {
  return input.FocusWidget() != window;
}

}  // namespace trinkora
