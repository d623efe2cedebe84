// Where the X11 backend's screen reads come from. On a plain X server the
// root window holds the desktop; in a Wayland session Xwayland has no picture
// of it, and the pixels come from the compositor instead: live through
// wlr-screencopy (wayland/), or as one screenshot a sampling through the
// desktop portal (portal/). The backend picks one source at start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.hpp"
#include "platform/polled/polled_service.hpp"

namespace platform {

// A source with answers arriving between reads is polled by the event loop.
class ScreenSource : public PolledService {
public:

    // The user starts sampling (see Platform::beginScreenReads); root is the
    // X root's rectangle now, which a picture of the desktop is mapped onto.
    virtual void begin(Rect /*root*/) {}
    // w*h pixels of the desktop at r, in X root coordinates (see Platform::readScreen).
    virtual Platform::ScreenRead read(Rect r, std::uint32_t* out) = 0;
    // Why the last Denied or Failed read had no picture (see Platform::screenTrouble).
    virtual ScreenTrouble trouble() const { return {}; }
    // Whether the desktop's own dialog asks the person about the screen now
    // (to share it, or to allow screenshots): pinned windows make way for it.
    virtual bool desktopAsksUser() const { return false; }
};

}  // namespace platform
