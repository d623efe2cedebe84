// A screenshot of the whole desktop as the portal hands it out: a PNG in the
// compositor's pixels, and reads of it in X root coordinates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The PNG at path, of any colour type and depth. nullopt, with the reason,
// when it is no regular file, not a PNG, damaged or cut short, or too large.
std::optional<Picture> readPng(const std::string& path, std::string& whyNot);

// Writes the w*h pixels of r, in root coordinates, to out: the picture shows
// the desktop whose X root is `root`, each root pixel as a block of device
// pixels when the picture is the larger; what lies off it reads black.
void samplePicture(const Picture& picture, Rect root, Rect r, std::uint32_t* out);

}  // namespace platform::portal
