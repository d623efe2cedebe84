// The Wayland-session module's entry point: opens the screen source the X11
// backend asks for. Loaded only under Xwayland (see x11/screen_sources.cpp).
#include "platform/portal/portal_source.hpp"
#include "platform/portal/screencast_source.hpp"
#include "platform/screen_source/module.hpp"
#include "platform/wayland/screencopy_source.hpp"

#include <string_view>

extern "C" platform::ScreenSource* tintara_open_screen_source(const char* kind, std::string* whyNot) {
    std::string reason;
    std::unique_ptr<platform::ScreenSource> source;
    if (std::string_view(kind) == "screencopy")
        source = platform::wayland::openScreencopy(reason);
    else if (std::string_view(kind) == "screencast")
        source = platform::portal::openScreenCast(platform::portal::openPortal, reason);
    else if (std::string_view(kind) == "portal")
        source = platform::portal::openPortal(reason);
    else
        reason = "no such screen source";
    if (!source && whyNot) *whyNot = reason;
    return source.release();
}
