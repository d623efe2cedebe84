// The ScreenCast portal's restore token: kept between runs so that the
// desktop's "share the screen" question comes once per machine, not once a
// sampling. A token that cannot be read is as none: the desktop asks again.
#pragma once

#include <string>

namespace platform::portal {

// $XDG_STATE_HOME/tintara/screencast-token, or under ~/.local/state; empty
// when neither is known.
std::string restoreTokenFile();

// The token kept at path; empty when there is none, it is unreadable, or
// what is there is no token the portal could have handed out.
std::string loadRestoreToken(const std::string& path);

// Replaces the kept token, atomically: a reader finds the old token or the
// new one. False when it could not be written.
bool saveRestoreToken(const std::string& path, const std::string& token);

}  // namespace platform::portal
