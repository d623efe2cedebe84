#include "platform/portal/restore_token.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/files/regular_file.hpp"
#include "platform/files/replace_file.hpp"

namespace platform::portal {
namespace {

// Portals hand out UUIDs; anything longer or with other characters was not written by us.
constexpr std::size_t kMaxTokenLength = 128;

bool plausible(const std::string& token) {
    return !token.empty() && token.size() <= kMaxTokenLength &&
           std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string restoreTokenFile() {
    const std::string xdg = environment("XDG_STATE_HOME");
    const std::string home = environment("HOME");
    const std::string base = !xdg.empty() && xdg.front() == '/' ? xdg : home.empty() ? "" : home + "/.local/state";
    return base.empty() ? "" : base + "/tintara/screencast-token";
}

// Only ever written by a rename, so a link in its place is not followed.
std::string loadRestoreToken(const std::string& path) {
    const files::RegularFile file(path, files::Links::Refuse);
    if (!file || file.status().st_size > static_cast<off_t>(kMaxTokenLength + 1)) return {};
    char buffer[kMaxTokenLength + 2];
    const ssize_t n = read(file.fd(), buffer, sizeof buffer);
    if (n <= 0) return {};
    std::string token(buffer, static_cast<std::size_t>(n));
    if (token.back() == '\n') token.pop_back();
    return plausible(token) ? token : std::string();
}

bool saveRestoreToken(const std::string& path, const std::string& token) {
    return plausible(token) && files::replaceFile(path, token + "\n");
}

}  // namespace platform::portal
