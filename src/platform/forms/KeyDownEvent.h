#pragma once

#include "VbKeys.h"

#include <QKeyEvent>
#include <functional>

namespace vb {

// Raises a control's KeyDown for `event`. True when the handler cancelled the key by setting
// KeyCode to 0: the event is then accepted and the control must not act on it.
inline bool RaiseKeyDown(const std::function<void(int& keyCode, int shift)>& keyDown, QKeyEvent* event) {
    int keyCode = VbKeyCode(event);
    if (!keyDown || keyCode == 0) return false;
    keyDown(keyCode, VbShiftState(event->modifiers()));
    if (keyCode != 0) return false;
    event->accept();
    return true;
}

}  // namespace vb
