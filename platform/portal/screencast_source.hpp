// Live frames of the desktop through the ScreenCast portal and PipeWire, for
// Wayland desktops without screencopy (GNOME, KDE): a monitor stream without
// the cursor, its newest frame kept, as frames come only when the screen
// changes. A sampling that gets no frame soon falls back to the portal's
// screenshot for that press.
#pragma once

#include <memory>
#include <string>

#include "platform/screen_source/screen_source.hpp"

namespace platform::portal {

// Null, with the reason, when there is no session bus, its portal offers no
// ScreenCast, or there is no fallback, which serves the presses that get no
// frame in time.
std::unique_ptr<ScreenSource> openScreenCast(std::unique_ptr<ScreenSource> fallback, std::string& whyNot);

}  // namespace platform::portal
