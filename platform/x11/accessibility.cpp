// Screen readers on X11: AT-SPI2 lives in a module of its own, loaded only
// where a D-Bus session is announced (DBUS_SESSION_BUS_ADDRESS), since asking
// the session bus for an accessibility bus takes the D-Bus library; a session
// without one loads nothing and spends no time. NO_AT_BRIDGE=1 turns it off,
// as for other programs. The service's bus is polled with the X socket; a
// service that found no accessibility bus, or lost it, is dropped and its
// module unloaded, so that the session keeps none of the D-Bus library.
// While a service lives, windows also report key releases, which readers
// track (the Orca key is held like a modifier).
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/x11/x11_platform.hpp"

namespace platform::x11 {

namespace {

bool sessionAnnounced() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* off = std::getenv("NO_AT_BRIDGE");
    return address && *address && !(off && std::string_view(off) == "1");
}

}  // namespace

// What is drawn goes out before the module is loaded.
AccessibleEvents* X11Platform::startAccessibility(AccessibleTree& tree) {
    if (accessibility_ || !sessionAnnounced()) return accessibility_.get();
    flushRequests();
    std::string whyNot;
    if (!accessibilityModule_.load(executablePath(), kAccessibilityModulePath, whyNot)) return nullptr;
    const auto open = accessibilityModule_.entry<OpenAccessibility>(kOpenAccessibilitySymbol);
    if (open) accessibility_.reset(open(&tree, &whyNot));
    if (!accessibility_) accessibilityModule_.unload();
    if (accessibility_) selectWindowEvents();
    return accessibility_.get();
}

// The class library stops telling before the service goes.
void X11Platform::stopAccessibility() {
    if (sink_) sink_->onAccessibilityEnded();
    accessibility_.reset();
    accessibilityModule_.unload();
    selectWindowEvents();
}

}  // namespace platform::x11
