// Screen reads from the X root window: the desktop of a plain X server.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>

#include "platform/screen_source/screen_source.hpp"

namespace platform::x11 {

// rootRect(ask): the root's rectangle as last known, or asked of the server.
class RootWindowSource final : public ScreenSource {
public:
    RootWindowSource(Display* display, Window root, std::function<Rect(bool ask)> rootRect)
        : display_(display), root_(root), rootRect_(std::move(rootRect)) {}
    Platform::ScreenRead read(Rect r, std::uint32_t* out) override;

private:
    XImage* readInside(Rect inside);

    Display* display_;
    Window root_;
    std::function<Rect(bool ask)> rootRect_;
};

}  // namespace platform::x11
