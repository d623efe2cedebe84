// The live screen source of wlroots compositors (sway, Hyprland, river,
// labwc, Wayfire): each read copies the few pixels it needs from the outputs
// through zwlr_screencopy_manager_v1, on a Wayland connection of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/screen_source/screen_source.hpp"

namespace platform::wayland {

// Null, with the reason, when WAYLAND_DISPLAY names no compositor or it offers
// no zwlr_screencopy_manager_v1 (version 3 or lower), no xdg-output manager or no wl_shm.
std::unique_ptr<ScreenSource> openScreencopy(std::string& whyNot);

}  // namespace platform::wayland
