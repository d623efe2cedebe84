/*
 * Keeps the font files fontconfig resolved, per face and boldness, in a text file, and trusts them
 * only while a configuration key and stamps of every file they depend on still match. The first
 * find or remember runs load, which reads the file once and drops all entries and stamps on any
 * failure or changed stamp. remember replaces one entry, restamps everything from the given
 * configuration and rewrites the whole file through replaceFile.
 */
#include "platform/freetype/font_cache.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/files/regular_file.hpp"
#include "platform/files/replace_file.hpp"

namespace platform {
namespace {

constexpr const char* kMagic = "tintara-font-cache 1";
// A cache file larger than this is rejected, and a read that grows past it stops.
constexpr std::size_t kMaxCacheBytes = 1 << 20;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// What selects fontconfig's configuration and its language defaults, with its version.
std::string configurationKey() {
    // The version, then each variable as name=value, each preceded by a separator byte; an unset
    // variable appears with an empty value, so giving any of them a different value changes the
    // key and rejects the cache.
    std::string key = std::to_string(FcGetVersion());
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"})
        key += std::string(1, '\x1f') + name + "=" + environment(name);
    return key;
}

std::string defaultCacheFile() {
    const std::string xdg = environment("XDG_CACHE_HOME");
    const std::string home = environment("HOME");
    // XDG_CACHE_HOME counts only when absolute; an empty result leaves the cache without a file,
    // so find always misses and remember does nothing.
    const std::string base = !xdg.empty() && xdg.front() == '/' ? xdg : home.empty() ? "" : home + "/.cache";
    return base.empty() ? "" : base + "/tintara/fonts";
}

// The places fontconfig's default configuration reads the user's from; a new
// file there changes the fonts without touching any file read before.
std::vector<std::string> userConfigurationPlaces() {
    const std::string home = environment("HOME");
    const std::string xdg = environment("XDG_CONFIG_HOME");
    const std::string config = !xdg.empty() ? xdg : home.empty() ? "" : home + "/.config";
    std::vector<std::string> places;
    if (!config.empty())
        for (const char* leaf : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"})
            places.push_back(config + leaf);
    if (!home.empty()) {
        places.push_back(home + "/.fonts.conf");
        places.push_back(home + "/.fonts.conf.d");
    }
    return places;
}

void addAll(FcStrList* list, std::vector<std::string>& paths) {
    if (!list) return;
    while (FcChar8* path = FcStrListNext(list)) paths.emplace_back(reinterpret_cast<const char*>(path));
    FcStrListDone(list);
}

// Everything the resolution of config depends on, besides the chosen files.
std::vector<std::string> configurationPaths(FcConfig* config) {
    std::vector<std::string> paths;
    addAll(FcConfigGetConfigFiles(config), paths);   // the included directories as well
    addAll(FcConfigGetConfigDirs(config), paths);
    addAll(FcConfigGetFontDirs(config), paths);
    addAll(FcConfigGetCacheDirs(config), paths);
    for (std::string& place : userConfigurationPlaces()) paths.push_back(std::move(place));
    return paths;
}

std::int64_t nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// Tabs and line feeds separate the cache's fields and lines.
bool storable(const std::string& text) { return text.find_first_of("\t\n") == std::string::npos; }

// The cache is only ever written by a rename, so a link in its place was put
// there by someone else and is not followed.
bool readWhole(const std::string& path, std::string& text) {
    const files::RegularFile file(path, files::Links::Refuse);
    // The stat size is checked first, the loop stops once the text passes the limit, and the
    // result is true only at end of file within it, so a read error or a file that grew rejects
    // the cache.
    if (!file || file.status().st_size > static_cast<off_t>(kMaxCacheBytes)) return false;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(file.fd(), buffer, sizeof buffer)) > 0 && text.size() <= kMaxCacheBytes)
        text.append(buffer, static_cast<std::size_t>(n));
    return n == 0 && text.size() <= kMaxCacheBytes;
}

}  // namespace

FileStamp stampOf(const std::string& path) {
    struct stat info {};
    // A path that cannot be stat'ed is stamped as absent with zeros, so if it appears later its
    // stamp no longer compares equal.
    if (stat(path.c_str(), &info) != 0) return {path};
    return {path, true, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

FontCache::FontCache() : FontCache(defaultCacheFile()) {}

FontCache::FontCache(std::string file) : file_(std::move(file)) {}

std::optional<FontFile> FontCache::find(const std::string& face, bool bold) {
    // A linear scan in which the first entry for the face and boldness wins; remember keeps at
    // most one such entry.
    load();
    for (const Entry& entry : entries_)
        if (entry.face == face && entry.bold == bold) return entry.file;
    return std::nullopt;
}

void FontCache::load() {
    if (loaded_) return;
    // Set before reading, so a missing or rejected file is not read again, and entries remembered
    // afterwards start from empty.
    loaded_ = true;
    std::string text;
    if (file_.empty() || !readWhole(file_, text) || !parse(text) || !stillValid()) {
        entries_.clear();
        stamps_.clear();
    }
}

// Line by line: the magic, the configuration key, then "s" stamps and "f" fonts.
bool FontCache::parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    // A stamp line is s, a tab, five space-separated numbers, a tab and the path to the end of the
    // line; a font line is f, a tab, three numbers, a tab, the face, a tab and the path. For
    // example f, tab, "1 0 0", tab, Sans, tab, /f.ttf is bold Sans at index 0, not emboldened.
    if (!std::getline(lines, line) || line != kMagic) return false;
    if (!std::getline(lines, line) || line != "k\t" + configurationKey()) return false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        if (!std::getline(fields, kind, '\t')) return false;
        if (kind == "s") {
            FileStamp s;
            int exists = 0;
            fields >> exists >> s.inode >> s.size >> s.modifiedNs >> s.changedNs;
            if (!fields || fields.get() != '\t' || !std::getline(fields, s.path) || s.path.empty()) return false;
            s.exists = exists != 0;
            stamps_.push_back(std::move(s));
        } else if (kind == "f") {
            Entry e;
            int bold = 0, embolden = 0;
            fields >> bold >> e.file.index >> embolden;
            if (!fields || fields.get() != '\t' || !std::getline(fields, e.face, '\t') ||
                !std::getline(fields, e.file.path) || e.file.path.empty())
                return false;
            e.bold = bold != 0;
            e.file.embolden = embolden != 0;
            entries_.push_back(std::move(e));
        } else {
            return false;
        }
    }
    // Without stamps nothing could show the entries stale, so such a cache is refused.
    return !stamps_.empty();
}

bool FontCache::stillValid() const {
    // Restamps each recorded path; any change in existence, inode, size or either time rejects the
    // whole cache.
    return std::all_of(stamps_.begin(), stamps_.end(), [](const FileStamp& s) { return stampOf(s.path) == s; });
}

void FontCache::remember(const std::string& face, bool bold, const FontFile& file, FcConfig* config) {
    load();
    // A tab or line feed would break the line format, so such a face or path is not cached.
    if (file_.empty() || !storable(face) || !storable(file.path) || file.path.empty()) return;
    std::erase_if(entries_, [&](const Entry& e) { return e.face == face && e.bold == bold; });
    entries_.push_back({face, bold, file});
    // Stamps are rebuilt rather than merged: first from the configuration just used, then one for
    // each entry's font file, including entries read from the earlier file.
    stamps_.clear();
    for (const std::string& path : configurationPaths(config))
        if (storable(path)) stamps_.push_back(stampOf(path));
    for (const Entry& e : entries_) stamps_.push_back(stampOf(e.file.path));
    save();
}

// Written beside the cache and renamed over it, so a reader sees the old file
// or the new one, never a part.
void FontCache::save() const {
    std::ostringstream out;
    out << kMagic << "\nk\t" << configurationKey() << "\n";
    for (const FileStamp& s : stamps_)
        out << "s\t" << (s.exists ? 1 : 0) << ' ' << s.inode << ' ' << s.size << ' ' << s.modifiedNs << ' '
            << s.changedNs << '\t' << s.path << "\n";
    for (const Entry& e : entries_)
        out << "f\t" << (e.bold ? 1 : 0) << ' ' << e.file.index << ' ' << (e.file.embolden ? 1 : 0) << '\t'
            << e.face << '\t' << e.file.path << "\n";
    // A failed write is ignored, and the previous file, if any, stays in place.
    files::replaceFile(file_, out.str());
}

}  // namespace platform
