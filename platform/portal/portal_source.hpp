// The desktop portal's screenshot as a screen source, for Wayland desktops
// that offer no screencopy (GNOME, KDE, and any desktop with the portal).
#pragma once

#include <memory>
#include <string>

#include "platform/screen_source/screen_source.hpp"

namespace platform::portal {

// Null, with the reason, when there is no session bus or it offers no portal
// Screenshot (org.freedesktop.portal.Desktop has no owner and is not activatable,
// or its org.freedesktop.portal.Screenshot interface is missing).
std::unique_ptr<ScreenSource> openPortal(std::string& whyNot);

}  // namespace platform::portal
