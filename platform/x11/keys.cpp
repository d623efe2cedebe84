// Key and modifier translation for the X11 backend.
//
// Quirk: Shift+Tab comes as ISO_Left_Tab in some layouts even at the
// unshifted level; it is Tab with Shift held.
#include "platform/x11/keys.hpp"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace platform::x11 {
namespace {

// translateKey searches the whole table. Keypad keys map to the same Key as their main-block
// twins, and ISO_Left_Tab maps to Tab, with Shift added there.
constexpr std::array<std::pair<KeySym, Key>, 22> kNamedKeys{{
    {XK_Tab, Key::Tab},        {XK_ISO_Left_Tab, Key::Tab}, {XK_Return, Key::Enter},
    {XK_KP_Enter, Key::Enter}, {XK_Escape, Key::Escape},    {XK_space, Key::Space},
    {XK_Left, Key::Left},      {XK_KP_Left, Key::Left},     {XK_Right, Key::Right},
    {XK_KP_Right, Key::Right}, {XK_Up, Key::Up},            {XK_KP_Up, Key::Up},
    {XK_Down, Key::Down},      {XK_KP_Down, Key::Down},     {XK_Home, Key::Home},
    {XK_KP_Home, Key::Home},   {XK_End, Key::End},          {XK_KP_End, Key::End},
    {XK_Prior, Key::PageUp},   {XK_KP_Prior, Key::PageUp},  {XK_Next, Key::PageDown},
    {XK_KP_Next, Key::PageDown},
}};

// Letters fold to lower case and digits pass through, so XK_C gives 'a' + 2 = 'c'. Any other
// keysym gives 0, which translateKey takes as no character.
char characterOf(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return static_cast<char>('a' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<char>('a' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return static_cast<char>('0' + (sym - XK_0));
    return 0;
}

}  // namespace

// Mod1Mask is read as Alt, and the other modifier bits, such as Lock and Mod4, are dropped.
unsigned modifiersOf(unsigned xState) {
    return ((xState & ShiftMask) ? kShift : 0u) | ((xState & ControlMask) ? kCtrl : 0u) |
           ((xState & Mod1Mask) ? kAlt : 0u);
}

unsigned buttonsOf(unsigned xState) {
    return ((xState & Button1Mask) ? kLeftHeld : 0u) | ((xState & Button2Mask) ? kMiddleHeld : 0u) |
           ((xState & Button3Mask) ? kRightHeld : 0u);
}

KeyEvent translateKey(KeySym unshifted, unsigned xState) {
    KeyEvent key;
    key.modifiers = modifiersOf(xState);
    // Shift is added whether or not xState holds ShiftMask, so Shift+Tab reads the same in every
    // layout.
    if (unshifted == XK_ISO_Left_Tab) key.modifiers |= kShift;
    // With no match, key.key keeps KeyEvent's default. Each keysym appears once in the table, so
    // the loop needs no break.
    for (const auto& [sym, named] : kNamedKeys)
        if (sym == unshifted) key.key = named;
    if (const char c = characterOf(unshifted)) {
        key.key = Key::Character;
        key.character = c;
    }
    return key;
}

}  // namespace platform::x11
