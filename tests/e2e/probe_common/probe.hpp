// The probe of the backend tests, the same on every system: it drives one
// backend through the seam, prints every event the backend delivers and runs
// the commands of one table (see probe.cpp). Each system's front end supplies
// only what the seam cannot: reading standard input without blocking the
// user-interface thread, and finding the system's own open dialog.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace probe {

struct Host {
    // Appends the command lines that have arrived, without waiting; false once
    // standard input has ended. Called from a backend timer every pollMs.
    std::function<bool(std::vector<std::string>& lines)> takeLines;
    unsigned pollMs = 10;
    // The outer rectangle of the system's open native dialog, as the system
    // sees it; nullopt when none is open or the system has none.
    std::function<std::optional<platform::Rect>()> systemDialogRect;
};

// Prints "ready", then runs commands until the first tool window is closed,
// "quit" arrives or the input ends. The exit code: 0, or 3 when the display
// went away (after "connection lost"), 1 when the backend could not start.
int serve(const Host& host);

}  // namespace probe
