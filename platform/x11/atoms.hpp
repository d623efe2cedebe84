// Every X atom the X11 backend uses, interned in one round trip at start-up.
// The list is kept once, as data; the struct and the name table come from it.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

#define TINTARA_X11_ATOM_NAMES(X) \
    X(WM_PROTOCOLS)               \
    X(WM_DELETE_WINDOW)           \
    X(UTF8_STRING)                \
    X(_NET_WM_NAME)               \
    X(_NET_WM_ICON_NAME)          \
    X(_NET_WM_ICON)               \
    X(_NET_WM_PID)                \
    X(_NET_WM_WINDOW_TYPE)        \
    X(_NET_WM_WINDOW_TYPE_UTILITY) \
    X(_NET_WM_WINDOW_TYPE_DIALOG) \
    X(_NET_WM_WINDOW_TYPE_TOOLTIP) \
    X(_NET_WM_WINDOW_TYPE_POPUP_MENU) \
    X(_NET_WM_STATE)              \
    X(_NET_WM_STATE_ABOVE)        \
    X(_NET_WM_STATE_MODAL)        \
    X(_NET_WM_STATE_SKIP_TASKBAR) \
    X(_NET_WM_STATE_SKIP_PAGER)   \
    X(_NET_FRAME_EXTENTS)         \
    X(_NET_REQUEST_FRAME_EXTENTS) \
    X(_NET_ACTIVE_WINDOW)         \
    X(_NET_SUPPORTING_WM_CHECK)   \
    X(_NET_SUPPORTED)             \
    X(_NET_WORKAREA)              \
    X(_NET_CURRENT_DESKTOP)       \
    X(WM_STATE)                   \
    X(_MOTIF_WM_HINTS)            \
    X(CLIPBOARD)                  \
    X(CLIPBOARD_MANAGER)          \
    X(SAVE_TARGETS)               \
    X(TARGETS)                    \
    X(MULTIPLE)                   \
    X(ATOM_PAIR)                  \
    X(TIMESTAMP)                  \
    X(TEXT)                       \
    X(INTEGER)                    \
    X(TINTARA_TIMESTAMP_PROBE)    \
    X(TINTARA_PASTE)

// Atoms whose names are not C++ names: the field, then the atom's name.
#define TINTARA_X11_SPELLED_ATOMS(X)                \
    X(TEXT_PLAIN_UTF8, "text/plain;charset=utf-8") \
    X(TEXT_PLAIN, "text/plain")

struct Atoms {
#define TINTARA_X11_ATOM_FIELD(name) Atom name = None;
#define TINTARA_X11_SPELLED_ATOM_FIELD(name, spelling) Atom name = None;
    TINTARA_X11_ATOM_NAMES(TINTARA_X11_ATOM_FIELD)
    TINTARA_X11_SPELLED_ATOMS(TINTARA_X11_SPELLED_ATOM_FIELD)
#undef TINTARA_X11_SPELLED_ATOM_FIELD
#undef TINTARA_X11_ATOM_FIELD
};

// Fills every field of atoms; one XInternAtoms call.
void internAtoms(Display* display, Atoms& atoms);

}  // namespace platform::x11
