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
    X(_NET_WM_STATE)              \
    X(_NET_WM_STATE_ABOVE)        \
    X(_NET_WM_STATE_MODAL)        \
    X(_NET_WM_STATE_SKIP_TASKBAR) \
    X(_NET_WM_STATE_SKIP_PAGER)   \
    X(_NET_FRAME_EXTENTS)         \
    X(_NET_REQUEST_FRAME_EXTENTS) \
    X(_NET_ACTIVE_WINDOW)         \
    X(_NET_SUPPORTING_WM_CHECK)   \
    X(_MOTIF_WM_HINTS)            \
    X(CLIPBOARD)                  \
    X(CLIPBOARD_MANAGER)          \
    X(SAVE_TARGETS)               \
    X(TARGETS)                    \
    X(TIMESTAMP)                  \
    X(TEXT)                       \
    X(INTEGER)                    \
    X(TINTARA_TIMESTAMP_PROBE)

struct Atoms {
#define TINTARA_X11_ATOM_FIELD(name) Atom name = None;
    TINTARA_X11_ATOM_NAMES(TINTARA_X11_ATOM_FIELD)
#undef TINTARA_X11_ATOM_FIELD
};

// Fills every field of atoms; one XInternAtoms call.
void internAtoms(Display* display, Atoms& atoms);

}  // namespace platform::x11
