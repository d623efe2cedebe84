// The portal's backends and the user's folder of pictures, read from their
// files. Both are read only when an answer needs explaining, never on the
// sampling path. Every file is opened without blocking and only when regular.
#include "platform/portal/desktop_facts.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/files/regular_file.hpp"

namespace platform::portal {
namespace {

// What a configuration file may measure: these are a few lines each.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Empty items are dropped after trimming: "GNOME; ;KDE;" gives {"GNOME","KDE"}.
std::vector<std::string> splitList(std::string_view s, char separator) {
    std::vector<std::string> items;
    while (!s.empty()) {
        const std::size_t end = std::min(s.find(separator), s.size());
        const std::string_view item = trimmed(s.substr(0, end));
        if (!item.empty()) items.emplace_back(item);
        // Clamping end + 1 lets the last item, which has no separator after it, end the loop.
        s.remove_prefix(std::min(end + 1, s.size()));
    }
    return items;
}

// The four-iterator form makes strings of different lengths unequal. Letters are compared after
// tolower.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// An exact, case-sensitive match, used for interface names.
bool contains(const std::vector<std::string>& items, std::string_view wanted) {
    return std::find(items.begin(), items.end(), wanted) != items.end();
}

// Calls visit(key, value) for each "key=value" line of the text's lines.
template <typename Visit>
void forEachEntry(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t equals = line.find('=');
        // Blank lines, comments and lines without '=', such as "[portal]", reach visit as a
        // trimmed key with entry false. That is how parsePortalFile sees group headers.
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
            visit(line, std::string_view{}, false);
            continue;
        }
        visit(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), true);
    }
}

// Gives nullopt when the file is not opened as a regular file or is larger than kMaxFileBytes. The
// read stops at end of file or on an error and keeps what it got, so a file that shrank comes back
// short.
std::optional<std::string> readSmallFile(const std::string& path) {
    files::RegularFile file(path, files::Links::Follow);
    if (!file || file.status().st_size > static_cast<off_t>(kMaxFileBytes)) return std::nullopt;
    std::string text(static_cast<std::size_t>(file.status().st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(file.fd(), text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return text;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::optional<PortalBackend> parsePortalFile(std::string_view text) {
    PortalBackend backend;
    bool inPortal = false;
    forEachEntry(text, [&](std::string_view key, std::string_view value, bool entry) {
        if (!entry) {
            // Only lines starting with '[' change the group. Comments and blank lines leave it as
            // it was.
            if (key.starts_with('[')) inPortal = key == "[portal]";
            return;
        }
        if (!inPortal) return;
        // Inside [portal], a key that appears again overwrites the earlier value.
        if (key == "DBusName") backend.busName = value;
        if (key == "Interfaces") backend.interfaces = splitList(value, ';');
        if (key == "UseIn") backend.useIn = splitList(value, ';');
    });
    if (backend.busName.empty()) return std::nullopt;
    return backend;
}

std::optional<std::string> backendFor(const std::vector<PortalBackend>& backends, std::string_view interface,
                                      std::string_view desktops) {
    // The desktops' order outranks the files' order. With "ubuntu:GNOME", a backend serving ubuntu
    // wins over an earlier-named one that serves only GNOME.
    for (const std::string& desktop : splitList(desktops, ':')) {
        for (const PortalBackend& backend : backends) {
            if (!contains(backend.interfaces, interface)) continue;
            for (const std::string& served : backend.useIn)
                if (sameName(served, desktop)) return backend.busName;
        }
    }
    return std::nullopt;
}

std::vector<PortalBackend> readPortalFolder(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives no backends.
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name.ends_with(".portal")) names.emplace_back(name);
        }
        closedir(dir);
    }
    // readdir lists entries in no set order. Sorting makes backendFor's first match the first by
    // file name.
    std::sort(names.begin(), names.end());
    std::vector<PortalBackend> backends;
    for (const std::string& name : names) {
        // Unreadable files and files without a DBusName are skipped, so they do not stop the rest.
        const std::optional<std::string> text = readSmallFile(folder + "/" + name);
        if (!text) continue;
        if (std::optional<PortalBackend> backend = parsePortalFile(*text)) backends.push_back(std::move(*backend));
    }
    return backends;
}

std::string portalFolder() {
    const std::string folder = environment("XDG_DESKTOP_PORTAL_DIR");
    // This default is used when the variable is unset or empty.
    return folder.empty() ? "/usr/share/xdg-desktop-portal/portals" : folder;
}

std::string picturesFolderOf(std::string_view userDirs, const std::string& home) {
    std::string folder = home + "/Pictures";
    forEachEntry(userDirs, [&](std::string_view key, std::string_view value, bool entry) {
        // Only a quoted value of at least two characters counts. A later XDG_PICTURES_DIR line
        // overrides an earlier one.
        if (!entry || key != "XDG_PICTURES_DIR" || value.size() < 2 || value.front() != '"' || value.back() != '"')
            return;
        value = value.substr(1, value.size() - 2);
        // "$HOME/Bilder" with home "/home/u" gives "/home/u/Bilder". A value that is neither
        // $HOME-based nor absolute keeps the previous folder.
        if (value.starts_with("$HOME"))
            folder = home + std::string(value.substr(5));
        else if (value.starts_with('/'))
            folder = value;
    });
    return folder;
}

std::string picturesFolder() {
    const std::string home = environment("HOME");
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as unset.
    if (config.empty() || config.front() != '/') config = home + "/.config";
    // A missing or oversized file gives empty text, which leaves home + "/Pictures".
    return picturesFolderOf(readSmallFile(config + "/user-dirs.dirs").value_or(""), home);
}

}  // namespace platform::portal
