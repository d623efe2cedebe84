// The desktop portal's screenshot as a screen source, for Wayland desktops
// that offer no screencopy (GNOME, KDE, and any desktop with the portal).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/screen_source/screen_source.hpp"

namespace platform::portal {

// Null, with the reason, when there is no session bus or it offers no portal
// Screenshot (org.freedesktop.portal.Desktop has no owner and is not activatable,
// or its org.freedesktop.portal.Screenshot interface is missing). The first
// sampling's wait counts from firstWaitFromUs (sdbus::monotonicNowUs), the
// press that opens the source when it is opened for a press under way, else
// from its opening.
std::unique_ptr<ScreenSource> openPortal(std::string& whyNot, std::uint64_t firstWaitFromUs = 0);

}  // namespace platform::portal
