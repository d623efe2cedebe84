// Interning of the X11 backend's atoms: one request for the whole list.
#include "platform/x11/atoms.hpp"

#include <array>

namespace platform::x11 {

// Names and field addresses are expanded from the same two lists in the same order, so index i of
// both arrays is the same atom; one XInternAtoms call answers every name, and the loop stores each
// value in its field.
void internAtoms(Display* display, Atoms& atoms) {
#define TINTARA_X11_ATOM_NAME(name) const_cast<char*>(#name),
#define TINTARA_X11_SPELLED_ATOM_NAME(name, spelling) const_cast<char*>(spelling),
    std::array names{TINTARA_X11_ATOM_NAMES(TINTARA_X11_ATOM_NAME)
                         TINTARA_X11_SPELLED_ATOMS(TINTARA_X11_SPELLED_ATOM_NAME)};
#undef TINTARA_X11_SPELLED_ATOM_NAME
#undef TINTARA_X11_ATOM_NAME
#define TINTARA_X11_ATOM_SLOT(name) &atoms.name,
#define TINTARA_X11_SPELLED_ATOM_SLOT(name, spelling) &atoms.name,
    std::array slots{TINTARA_X11_ATOM_NAMES(TINTARA_X11_ATOM_SLOT)
                         TINTARA_X11_SPELLED_ATOMS(TINTARA_X11_SPELLED_ATOM_SLOT)};
#undef TINTARA_X11_SPELLED_ATOM_SLOT
#undef TINTARA_X11_ATOM_SLOT
    std::array<Atom, names.size()> values{};
    // False makes the server create any atom not yet defined; values starts zeroed, which is None,
    // and fields get None if the call fails.
    XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, values.data());
    for (std::size_t i = 0; i < slots.size(); ++i) *slots[i] = values[i];
}

}  // namespace platform::x11
