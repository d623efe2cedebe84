// The entry point of the accessibility module: AT-SPI2 over the session's
// accessibility bus, with the D-Bus library that a session without a screen
// reader never keeps. The X11 backend opens the module only where a D-Bus
// session is announced, and unloads it again once the service has ended.
#pragma once

#include <string>

#include "platform/accessibility.hpp"

namespace platform {

// The published tree: told of changes, woken by the event loop's poll() when
// its bus has something to read (or write), or when its timeout is up. It
// starts on that loop too, and ends where no accessibility bus answers or
// once its bus is gone; an ended service tells nothing and is to be dropped.
class AccessibilityService : public AccessibleEvents {
public:
    virtual int pollFd() const = 0;
    virtual short pollEvents() const = 0;
    virtual int pollTimeoutMs() const = 0;   // -1: no limit
    virtual void onPollReady() = 0;
    virtual bool ended() const = 0;
};

}  // namespace platform

// Returns at once: the question for the accessibility bus is answered on the
// event loop. Null with the reason where there is no session bus to ask; the
// caller owns the service and keeps the module loaded while it lives.
extern "C" platform::AccessibilityService* tintara_open_accessibility(platform::AccessibleTree* tree,
                                                                      std::string* whyNot);

namespace platform {

using OpenAccessibility = decltype(&tintara_open_accessibility);
inline constexpr const char* kOpenAccessibilitySymbol = "tintara_open_accessibility";
// Where the module lies, relative to the directory of the executable.
inline constexpr const char* kAccessibilityModulePath = "../lib/tintara/accessibility.so";

}  // namespace platform
