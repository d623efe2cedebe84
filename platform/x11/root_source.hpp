// Screen reads from the X root window: the desktop of a plain X server.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/screen_source/screen_source.hpp"

namespace platform::x11 {

class RootWindowSource final : public ScreenSource {
public:
    RootWindowSource(Display* display, Window root) : display_(display), root_(root) {}
    Platform::ScreenRead read(Rect r, std::uint32_t* out) override;

private:
    Rect rootRect();

    Display* display_;
    Window root_;
};

}  // namespace platform::x11
