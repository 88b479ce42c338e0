#pragma once
// The mouse cursor, the Ctrl key and the keyboard focus, read through the desktop layer.

#include "platform/desktop/input_state.h"

#include <QPoint>

class QObject;

namespace trinkora {

void SetMousePos(desktop::InputState& input, const QPoint& screenPos);
QPoint GetMousePos(const desktop::InputState& input);
bool CtrlKeyDown(const desktop::InputState& input);
// True when window (a widget) does not have the keyboard focus.
bool FocusCheck(const desktop::InputState& input, const QObject* window);

}  // namespace trinkora
