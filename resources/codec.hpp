// Readers for the Windows picture formats the resources are carried in:
// uncompressed BMP (1, 4, 8, 24, 32 bits), ICO and CUR (BMP-coded images with an
// AND mask, or 32-bit with alpha). They take untrusted bytes and never read past them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace resources {

struct Image {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;                 // as stored
    int hotspotX = 0;                     // cursors only
    int hotspotY = 0;
    std::vector<std::uint32_t> argb;      // 0xAARRGGBB, rows top to bottom

    std::uint32_t pixel(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// A BMP file: every pixel opaque (alpha 0xFF).
std::optional<Image> decodeBmp(std::span<const std::uint8_t> file);

// Every image of an ICO or CUR file. A mask bit of 1 makes the pixel transparent
// (alpha 0); 32-bit images keep their own alpha. Empty when the file is malformed.
std::vector<Image> decodeIconGroup(std::span<const std::uint8_t> file);

}  // namespace resources
