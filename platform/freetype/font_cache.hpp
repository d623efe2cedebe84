// A small cache of the font files fontconfig chose for the layout's faces, so
// that a start does not load and parse fontconfig's whole configuration (most
// of a start's work) only to learn the same two file names again.
//
// The cache is trusted only while nothing it was derived from has changed: it
// records the fontconfig version and the environment that selects the
// configuration, and a stamp (inode, size, change times, or absence) of every
// configuration file and directory fontconfig read, the user's configuration
// places, every font directory, fontconfig's cache directories and the chosen
// font files. Any difference, and any unreadable or malformed cache, sends the
// lookup back to fontconfig; what is not a regular file (a FIFO, a directory,
// a symbolic link) is unreadable and never waited on. The file lives in the
// XDG cache directory and is replaced atomically; when it cannot be written
// the program goes on without.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Where fontconfig found a face: the file, the face inside it, and whether
// bold has to be synthesised.
struct FontFile {
    std::string path;
    int index = 0;
    bool embolden = false;
    friend bool operator==(const FontFile&, const FontFile&) = default;
};

// What a path looked like: absent, or its identity, size and change times.
struct FileStamp {
    std::string path;
    bool exists = false;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp stampOf(const std::string& path);

class FontCache {
public:
    // The cache in $XDG_CACHE_HOME/tintara/fonts (else ~/.cache/...); none
    // without either variable.
    FontCache();
    explicit FontCache(std::string file);

    // The file for a face, when the cache holds it and is still valid. The
    // cache file is read and checked at the first lookup.
    std::optional<FontFile> find(const std::string& face, bool bold);
    // Adds what fontconfig resolved, with the stamps of the configuration
    // loaded in config, and writes the cache anew.
    void remember(const std::string& face, bool bold, const FontFile& file, FcConfig* config);

private:
    struct Entry {
        std::string face;
        bool bold = false;
        FontFile file;
    };

    void load();
    bool parse(const std::string& text);
    bool stillValid() const;
    void save() const;

    std::string file_;
    bool loaded_ = false;
    std::vector<Entry> entries_;
    std::vector<FileStamp> stamps_;
};

}  // namespace platform
