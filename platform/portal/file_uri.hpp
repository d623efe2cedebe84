// The local file that a file:// URI names: the desktop portal hands out its
// screenshot as one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::portal {

// The absolute path of "file:///PATH" or "file://localhost/PATH", its
// percent-escapes decoded. nullopt for any other URI: another host or scheme,
// a relative path, a query or fragment, a bad escape, an escaped NUL, a raw
// control character, or a "." or ".." segment.
std::optional<std::string> pathOfFileUri(std::string_view uri);

}  // namespace platform::portal
