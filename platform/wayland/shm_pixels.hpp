// The pixels of a screencopy buffer: which wl_shm formats can be read, the
// compositor's announced buffer checked before anything is mapped, and one
// pixel as 0x00RRGGBB.
//
// Quirks: wl_shm formats name the channels of a little-endian word, whatever
// the machine's byte order, so pixels are read byte by byte. Alpha is left
// out: an output's picture is opaque, and compositors leave it unset in the X
// formats. A copy may come with its rows bottom to top (the y-invert flag).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/platform.hpp"

namespace platform::wayland {

// Where the channels lie in a pixel's 32-bit little-endian word.
struct ShmFormat {
    std::uint32_t code = 0;   // wl_shm.format
    int redShift = 0, greenShift = 0, blueShift = 0;
    int bits = 8;             // per channel: 8 or 10
    friend bool operator==(const ShmFormat&, const ShmFormat&) = default;
};

// The formats with 8- and 10-bit channels; nullopt for any other.
std::optional<ShmFormat> shmFormatOf(std::uint32_t code);

// A buffer as the compositor asks for it, once its numbers are found sane.
struct ShmLayout {
    ShmFormat format;
    Size size;
    std::size_t stride = 0;   // bytes from one row to the next
    std::size_t bytes = 0;    // the whole buffer
    friend bool operator==(const ShmLayout&, const ShmLayout&) = default;
};

// nullopt when the format cannot be read or the sizes make no buffer that
// holds its pixels (or one too large to be a copy of any output).
std::optional<ShmLayout> shmLayoutOf(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t stride);

// The pixel at p (inside layout.size, rows counted top to bottom) of a copy
// in data, which holds layout.bytes bytes; yInverted: stored bottom to top.
std::uint32_t pixelAt(const ShmLayout& layout, const std::uint8_t* data, Point p, bool yInverted);

}  // namespace platform::wayland
