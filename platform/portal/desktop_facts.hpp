// What the portal's answers mean on this desktop, from the files that decide
// them: which backend the portal picks for an interface (its *.portal files),
// and the folder of pictures a backend saves screenshots in (user-dirs.dirs).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::portal {

// One *.portal file: the backend's bus name, its interfaces, the desktops it serves.
struct PortalBackend {
    std::string busName;
    std::vector<std::string> interfaces;
    std::vector<std::string> useIn;
};

// The [portal] group of a *.portal file; nullopt without a DBusName.
std::optional<PortalBackend> parsePortalFile(std::string_view text);

// The backend the portal (1.16) picks for `interface` under XDG_CURRENT_DESKTOP
// `desktops` (a colon-separated list): the first, by file name, that serves
// one of the desktops, in the list's order (case-insensitive). nullopt when
// none serves this desktop: the portal then falls back on any backend with
// the interface, which belongs to another desktop and may never answer.
std::optional<std::string> backendFor(const std::vector<PortalBackend>& backends, std::string_view interface,
                                      std::string_view desktops);

// The *.portal files of a folder, by file name.
std::vector<PortalBackend> readPortalFolder(const std::string& folder);
// Where the portal finds them: $XDG_DESKTOP_PORTAL_DIR, as the portal reads it.
std::string portalFolder();

// XDG_PICTURES_DIR of a user-dirs.dirs text ("$HOME/..." or absolute), with
// $HOME replaced; `home` + "/Pictures" when the text names none, as Qt reads it.
std::string picturesFolderOf(std::string_view userDirs, const std::string& home);

// This user's folder of pictures ($XDG_CONFIG_HOME/user-dirs.dirs, ~/.config).
std::string picturesFolder();

}  // namespace platform::portal
