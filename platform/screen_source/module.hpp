// The entry point of the Wayland-session module: the screen sources that need
// libraries an X11 session never loads (wayland-client, the D-Bus library).
// The X11 backend opens the module only under Xwayland.
#pragma once

#include <string>

#include "platform/screen_source/screen_source.hpp"

// kind: "screencopy", "screencast" or "portal". Null with the reason when that source cannot
// start here; the caller owns the source and keeps the module loaded while it lives.
extern "C" platform::ScreenSource* tintara_open_screen_source(const char* kind, std::string* whyNot);

namespace platform {

using OpenScreenSource = decltype(&tintara_open_screen_source);
inline constexpr const char* kOpenScreenSourceSymbol = "tintara_open_screen_source";
// Where the module lies, relative to the directory of the executable.
inline constexpr const char* kSessionModulePath = "../lib/tintara/wayland-session.so";

}  // namespace platform
