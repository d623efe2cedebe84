// The pixels of a screencopy buffer: the readable wl_shm formats, the check
// of an announced buffer, and one pixel decoded to 0x00RRGGBB.
#include "platform/wayland/shm_pixels.hpp"

#include <wayland-client-protocol.h>

#include <array>

namespace platform::wayland {
namespace {

// Every format in the table is a 32-bit word per pixel, so the width check and the column offset
// both use four bytes.
constexpr int kBytesPerPixel = 4;
// Each side is capped at 32768, so width times four cannot overflow before the stride check.
constexpr std::uint32_t kMaxSide = 1u << 15;
// An offer whose stride times height exceeds 2^28 bytes is refused before anything is mapped.
constexpr std::size_t kMaxBytes = std::size_t{1} << 28;

constexpr std::array kFormats{
    ShmFormat{WL_SHM_FORMAT_ARGB8888, 16, 8, 0, 8},     ShmFormat{WL_SHM_FORMAT_XRGB8888, 16, 8, 0, 8},
    ShmFormat{WL_SHM_FORMAT_ABGR8888, 0, 8, 16, 8},     ShmFormat{WL_SHM_FORMAT_XBGR8888, 0, 8, 16, 8},
    ShmFormat{WL_SHM_FORMAT_RGBA8888, 24, 16, 8, 8},    ShmFormat{WL_SHM_FORMAT_RGBX8888, 24, 16, 8, 8},
    ShmFormat{WL_SHM_FORMAT_BGRA8888, 8, 16, 24, 8},    ShmFormat{WL_SHM_FORMAT_BGRX8888, 8, 16, 24, 8},
    ShmFormat{WL_SHM_FORMAT_ARGB2101010, 20, 10, 0, 10}, ShmFormat{WL_SHM_FORMAT_XRGB2101010, 20, 10, 0, 10},
    ShmFormat{WL_SHM_FORMAT_ABGR2101010, 0, 10, 20, 10}, ShmFormat{WL_SHM_FORMAT_XBGR2101010, 0, 10, 20, 10},
};

// To 8 bits, to the nearest value.
std::uint32_t channel(std::uint32_t word, int shift, int bits) {
    // For 10 bits, max is 1023.
    const std::uint32_t max = (1u << bits) - 1;
    const std::uint32_t value = (word >> shift) & max;
    // 8-bit values pass through unchanged; wider ones are scaled and rounded, so 1023 gives 255
    // and 512 gives (130560 + 511) / 1023 = 128.
    return bits == 8 ? value : (value * 255 + max / 2) / max;
}

}  // namespace

std::optional<ShmFormat> shmFormatOf(std::uint32_t code) {
    for (const ShmFormat& format : kFormats)
        if (format.code == code) return format;
    return std::nullopt;
}

std::optional<ShmLayout> shmLayoutOf(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t stride) {
    const std::optional<ShmFormat> known = shmFormatOf(format);
    // A zero side or an unknown format yields nullopt, which the capture treats as a failed copy.
    if (!known || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    // A stride shorter than one row of pixels would make the rows overlap.
    if (stride < std::size_t{width} * kBytesPerPixel) return std::nullopt;
    const std::size_t bytes = std::size_t{stride} * height;
    if (bytes > kMaxBytes) return std::nullopt;
    return ShmLayout{*known, {static_cast<int>(width), static_cast<int>(height)}, stride, bytes};
}

std::uint32_t pixelAt(const ShmLayout& layout, const std::uint8_t* data, Point p, bool yInverted) {
    // Rows stored bottom to top are flipped: with a height of 10, p.y 0 reads row 9.
    const int row = yInverted ? layout.size.height - 1 - p.y : p.y;
    const std::uint8_t* at = data + static_cast<std::size_t>(row) * layout.stride +
                             static_cast<std::size_t>(p.x) * kBytesPerPixel;
    const std::uint32_t word = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                               std::uint32_t{at[3]} << 24;
    const ShmFormat& f = layout.format;
    // The channels are packed as 0x00RRGGBB, and any alpha bits in the word are left out.
    return channel(word, f.redShift, f.bits) << 16 | channel(word, f.greenShift, f.bits) << 8 |
           channel(word, f.blueShift, f.bits);
}

}  // namespace platform::wayland
