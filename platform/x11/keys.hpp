// Translation of X key presses and modifier state into the seam's keys.
#pragma once

#include <X11/Xlib.h>

#include "platform/platform.hpp"

namespace platform::x11 {

// kShift, kCtrl, kAlt from an X event's state field.
unsigned modifiersOf(unsigned xState);

// kLeftHeld, kRightHeld, kMiddleHeld from an X event's state field.
unsigned buttonsOf(unsigned xState);

// The key for the unshifted keysym of a press. Letters arrive as lower-case
// characters whatever the modifiers, so that Ctrl+C is Character 'c' with kCtrl.
KeyEvent translateKey(KeySym unshifted, unsigned xState);

}  // namespace platform::x11
