// Screen readers on X11: AT-SPI2 lives in a module of its own, loaded only
// where a D-Bus session is announced (DBUS_SESSION_BUS_ADDRESS), since asking
// the session bus for an accessibility bus takes the D-Bus library; a session
// without one loads nothing and spends no time. NO_AT_BRIDGE=1 turns it off,
// as for other programs. The service's bus is polled with the X socket.
#include <dlfcn.h>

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

AccessibleEvents* X11Platform::startAccessibility(AccessibleTree& tree) {
    if (accessibility_ || !sessionAnnounced()) return accessibility_.get();
    const std::string exe = executablePath();
    const std::string path = exe.substr(0, exe.rfind('/') + 1) + kAccessibilityModulePath;
    accessibilityModule_.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!accessibilityModule_.handle) return nullptr;
    const auto open = reinterpret_cast<OpenAccessibility>(dlsym(accessibilityModule_.handle, kOpenAccessibilitySymbol));
    std::string whyNot;
    if (open) accessibility_.reset(open(&tree, &whyNot));
    return accessibility_.get();
}

}  // namespace platform::x11
