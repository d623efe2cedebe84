// Files the program keeps for itself (the font cache, the desktop's
// ScreenCast token): written beside their place and renamed over it, so that
// a reader finds the old file or the new one, never a part.
#pragma once

#include <string>

namespace platform::files {

// Writes text to path atomically, making its missing folders (mode 0700).
// False, with nothing left behind, when any step fails.
bool replaceFile(const std::string& path, const std::string& text);

}  // namespace platform::files
