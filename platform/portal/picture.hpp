// A screenshot of the whole desktop as the portal hands it out: a PNG in the
// compositor's pixels, and reads of it in X root coordinates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/regular_file.hpp"
#include "platform/platform.hpp"

namespace platform::portal {

// Pixels 0x00RRGGBB, rows top to bottom.
struct Picture {
    Size size;
    std::vector<std::uint32_t> pixels;
};

// What a picture may measure: a side of 16384 pixels, and 256 MiB of pixels.
inline constexpr std::uint32_t kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPicturePixels = (std::uint64_t{256} << 20) / sizeof(std::uint32_t);

// The file in which the portal hands a picture over, for the caller to read
// and delete.
class PictureFile {
public:
    explicit PictureFile(std::string path) : path_(std::move(path)) {}

    // The PNG, of any colour type and depth. nullopt, with the reason, when the
    // path names no regular file (a symbolic link is not followed), or a file
    // that is not a PNG, damaged or cut short, or too large.
    std::optional<Picture> readPng(std::string& whyNot);
    // Deletes the file once its picture has been read, and only while the path
    // still names that very file; a file refused or put in its place stays.
    void deleteIfRead();

private:
    std::string path_;
    // Held open from the read to the delete, so that no other file can be
    // given its inode meanwhile.
    std::optional<files::RegularFile> read_;
};

// Writes the w*h pixels of r, in root coordinates, to out: the picture shows
// the desktop whose X root is `root`, each root pixel as a block of device
// pixels when the picture is the larger; what lies off it reads black.
void samplePicture(const Picture& picture, Rect root, Rect r, std::uint32_t* out);

}  // namespace platform::portal
