// Live frames of the desktop through the ScreenCast portal and PipeWire, for
// Wayland desktops without screencopy (GNOME, KDE): a monitor stream without
// the cursor, its newest frame kept, as frames come only when the screen
// changes. A sampling that gets no frame soon falls back to the portal's
// screenshot for that press.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/screen_source/screen_source.hpp"

namespace platform::portal {

// Null, with the reason, when there is no session bus or its portal offers
// no ScreenCast. openFallback opens the screenshot source when a press first
// needs it, its first wait counting from that press (pressedUs, as
// sdbus::monotonicNowUs); a press it cannot serve failed.
using OpenFallback = std::function<std::unique_ptr<ScreenSource>(std::string& whyNot, std::uint64_t pressedUs)>;
std::unique_ptr<ScreenSource> openScreenCast(OpenFallback openFallback, std::string& whyNot);

}  // namespace platform::portal
