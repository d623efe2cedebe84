// The entry point of the accessibility module: AT-SPI2 over the session's
// accessibility bus, with the D-Bus library that a session without a screen
// reader never keeps. The X11 backend opens the module only where a D-Bus
// session is announced, and unloads it again once the service has ended.
#pragma once

#include <cstdint>
#include <string>

#include "platform/accessibility.hpp"
#include "platform/polled/polled_service.hpp"

namespace platform {

// A key press or release as the X server gave it, for the readers to see
// before the program does.
struct ReaderKey {
    bool press = true;
    std::uint32_t keysym = 0;      // with the modifiers applied
    std::uint32_t keycode = 0;     // the hardware code
    std::uint32_t modifiers = 0;   // the X state mask
    std::uint32_t timeMs = 0;      // the server's time
    std::string text;              // what it types, else the keysym's name ("Insert")
    bool typesText = false;
};

// Whether a reader took a key the program offered it.
enum class KeyDecision {
    Waiting,    // no answer yet, and its time is not up
    Consumed,   // a reader took it: the program never sees it
    Passed,     // no reader took it, none answered in time, or none can be asked
};

// The published tree: told of changes, woken by the event loop's poll() when
// its bus has something to read (or write), or when its timeout is up. It
// starts on that loop too, and ends where no accessibility bus answers or
// once its bus is gone; an ended service tells nothing and is to be dropped.
class AccessibilityService : public AccessibleEvents, public PolledService {
public:
    virtual bool ended() const = 0;

    // Every key goes to the readers first, in order: a ticket for the
    // decision, or 0 where no reader can be asked (the key passes at once).
    // A reader that does not answer within a short time lets the key pass.
    virtual std::uint64_t offerKey(const ReaderKey& key) = 0;
    // Asked until it is no longer Waiting; then the ticket is forgotten, and
    // a ticket the service does not know (any more) has passed.
    virtual KeyDecision keyDecision(std::uint64_t ticket) = 0;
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
