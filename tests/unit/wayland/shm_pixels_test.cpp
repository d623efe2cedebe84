// The screencopy buffer's pixels: every readable wl_shm format decodes to
// 0x00RRGGBB from its little-endian bytes, rows are found by the stride and
// counted from the bottom when y-inverted, and announced buffers that cannot
// be read are refused before anything is mapped.
#include "platform/wayland/shm_pixels.hpp"

#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include <array>
#include <cstdint>
#include <vector>

namespace platform::wayland {
namespace {

ShmLayout layoutOf(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
    const std::optional<ShmLayout> layout = shmLayoutOf(format, width, height, stride);
    EXPECT_TRUE(layout.has_value());
    return layout.value_or(ShmLayout{});
}

// One pixel stored as its bytes in memory order.
std::uint32_t decode(std::uint32_t format, std::array<std::uint8_t, 4> bytes) {
    return pixelAt(layoutOf(format, 1, 1, 4), bytes.data(), {0, 0}, false);
}

TEST(ShmPixels, EveryFormatReadsItsChannelsFromLittleEndianBytes) {
    const struct {
        std::uint32_t format;
        std::array<std::uint8_t, 4> bytes;
        std::uint32_t rgb;
    } cases[] = {
        {WL_SHM_FORMAT_ARGB8888, {0x33, 0x22, 0x11, 0x80}, 0x112233},
        {WL_SHM_FORMAT_XRGB8888, {0x33, 0x22, 0x11, 0x55}, 0x112233},
        {WL_SHM_FORMAT_ABGR8888, {0x11, 0x22, 0x33, 0x80}, 0x112233},
        {WL_SHM_FORMAT_XBGR8888, {0x11, 0x22, 0x33, 0x55}, 0x112233},
        {WL_SHM_FORMAT_RGBA8888, {0x80, 0x33, 0x22, 0x11}, 0x112233},
        {WL_SHM_FORMAT_RGBX8888, {0x55, 0x33, 0x22, 0x11}, 0x112233},
        {WL_SHM_FORMAT_BGRA8888, {0x80, 0x11, 0x22, 0x33}, 0x112233},
        {WL_SHM_FORMAT_BGRX8888, {0x55, 0x11, 0x22, 0x33}, 0x112233},
        // 10 bits: red 0x3FF, green 0x200, blue 0x001, alpha or padding set.
        {WL_SHM_FORMAT_XRGB2101010, {0x01, 0x00, 0xF8, 0xFF}, 0xFF8000},
        {WL_SHM_FORMAT_ARGB2101010, {0x01, 0x00, 0xF8, 0xFF}, 0xFF8000},
        {WL_SHM_FORMAT_XBGR2101010, {0xFF, 0x03, 0x18, 0xC0}, 0xFF8000},
        {WL_SHM_FORMAT_ABGR2101010, {0xFF, 0x03, 0x18, 0xC0}, 0xFF8000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rgb, decode(c.format, c.bytes)) << std::hex << c.format;
}

// 10-bit channels go to the nearest 8-bit value, where dropping the low bits would not.
TEST(ShmPixels, TenBitChannelsRoundToTheNearest) {
    EXPECT_EQ(0x000001u, decode(WL_SHM_FORMAT_XRGB2101010, {0x03, 0x00, 0x00, 0x00}));   // 0x003: 0.75
    EXPECT_EQ(0x0000FEu, decode(WL_SHM_FORMAT_XRGB2101010, {0xFC, 0x03, 0x00, 0x00}));   // 0x3FC: 254.25
}

// A 2x3 picture with 4 bytes of padding after each row; pixel (x, y) holds blue = 16*y + x.
TEST(ShmPixels, RowsFollowTheStrideAndRunBottomToTopWhenInverted) {
    const ShmLayout layout = layoutOf(WL_SHM_FORMAT_XRGB8888, 2, 3, 12);
    std::vector<std::uint8_t> bytes(layout.bytes, 0xEE);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* at = bytes.data() + y * 12 + x * 4;
            at[0] = static_cast<std::uint8_t>(16 * y + x), at[1] = at[2] = at[3] = 0;
        }
    EXPECT_EQ(0x01u, pixelAt(layout, bytes.data(), {1, 0}, false));
    EXPECT_EQ(0x21u, pixelAt(layout, bytes.data(), {1, 2}, false));
    EXPECT_EQ(0x21u, pixelAt(layout, bytes.data(), {1, 0}, true));
    EXPECT_EQ(0x10u, pixelAt(layout, bytes.data(), {0, 1}, true));
    EXPECT_EQ(0x00u, pixelAt(layout, bytes.data(), {0, 2}, true));
}

TEST(ShmPixels, AnnouncedBuffersThatCannotBeReadAreRefused) {
    const struct {
        std::uint32_t format, width, height, stride;
        const char* why;
    } refused[] = {
        {WL_SHM_FORMAT_RGB565, 6, 6, 12, "16-bit format"},
        {WL_SHM_FORMAT_RGB888, 6, 6, 18, "24-bit format"},
        {0xDEADBEEF, 6, 6, 24, "no format"},
        {WL_SHM_FORMAT_XRGB8888, 0, 6, 24, "no width"},
        {WL_SHM_FORMAT_XRGB8888, 6, 0, 24, "no height"},
        {WL_SHM_FORMAT_XRGB8888, 6, 6, 23, "rows shorter than their pixels"},
        {WL_SHM_FORMAT_XRGB8888, 0x80000000u, 1, 0xFFFFFFFFu, "width past any output"},
        {WL_SHM_FORMAT_XRGB8888, 30000, 30000, 120000, "larger than any copy"},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(shmLayoutOf(r.format, r.width, r.height, r.stride).has_value()) << r.why;
    const std::optional<ShmLayout> padded = shmLayoutOf(WL_SHM_FORMAT_XBGR8888, 6, 6, 32);
    ASSERT_TRUE(padded.has_value());
    EXPECT_EQ((Size{6, 6}), padded->size);
    EXPECT_EQ(32u * 6, padded->bytes);
}

}  // namespace
}  // namespace platform::wayland
