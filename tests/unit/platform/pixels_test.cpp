// The X11 backend's pixel conversion: 8-bit channels to and from the 5-, 6-
// and 10-bit channels of 15-, 16- and 30-bit visuals, and whole pixels by the
// visual's masks.
#include "platform/x11/pixels.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform::x11 {
namespace {

struct ChannelCase {
    int bits;
    std::uint32_t channel;
    std::uint32_t eight;
};

// Each pair holds both ways: the channel reads as `eight`, and `eight` is drawn as the channel.
TEST(ChannelScaling, WideningRepeatsBitsAndNarrowingUndoesIt) {
    const ChannelCase cases[] = {
        {5, 0x00, 0x00}, {5, 0x1F, 0xFF}, {5, 0x10, 0x84}, {5, 0x01, 0x08},
        {6, 0x00, 0x00}, {6, 0x3F, 0xFF}, {6, 0x20, 0x82},
        {8, 0xAB, 0xAB},
        {10, 0x000, 0x00}, {10, 0x3FF, 0xFF}, {10, 0x202, 0x80},
    };
    for (const ChannelCase& c : cases) {
        EXPECT_EQ(c.eight, scaleChannel(c.channel, c.bits, 8)) << c.bits << " bits, read " << c.channel;
        EXPECT_EQ(c.channel, scaleChannel(c.eight, 8, c.bits)) << c.bits << " bits, drawn " << c.eight;
    }
}

// Narrowing takes the nearest value where cutting off the low bits would not.
TEST(ChannelScaling, NarrowingRoundsToTheNearestValue) {
    const struct {
        int fromBits, toBits;
        std::uint32_t value, nearest;
    } cases[] = {
        {10, 8, 0x3FC, 0xFE}, {10, 8, 0x003, 0x01}, {10, 8, 0x002, 0x00},
        {8, 5, 0x07, 0x01}, {8, 5, 0xFB, 0x1F}, {8, 6, 0x03, 0x01},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nearest, scaleChannel(c.value, c.fromBits, c.toBits))
            << c.fromBits << " to " << c.toBits << " bits of " << c.value;
}

// What a narrow channel can hold survives the 8-bit colour, and every 8-bit
// colour survives a wider channel.
TEST(ChannelScaling, RoundTripsLoseNothing) {
    for (int bits : {5, 6})
        for (std::uint32_t code = 0; code < (1u << bits); ++code)
            ASSERT_EQ(code, scaleChannel(scaleChannel(code, bits, 8), 8, bits)) << bits << " bits, " << code;
    for (int bits : {10, 16})
        for (std::uint32_t eight = 0; eight < 256; ++eight)
            ASSERT_EQ(eight, scaleChannel(scaleChannel(eight, 8, bits), bits, 8)) << bits << " bits, " << eight;
}

struct VisualCase {
    const char* name;
    unsigned long red, green, blue;
    int depth;
    std::uint32_t rgb;
    unsigned long pixel;
};

TEST(PixelLayout, EncodesAndDecodesByTheVisualsMasks) {
    const VisualCase cases[] = {
        {"16-bit white", 0xF800, 0x7E0, 0x1F, 16, 0xFFFFFF, 0xFFFF},
        {"16-bit colour", 0xF800, 0x7E0, 0x1F, 16, 0x9C3463, 0x99AC},
        {"15-bit white", 0x7C00, 0x3E0, 0x1F, 15, 0xFFFFFF, 0x7FFF},
        {"32-bit with alpha", 0xFF0000, 0xFF00, 0xFF, 32, 0x12AB34, 0xFF12AB34},
        {"30-bit white", 0x3FF00000, 0xFFC00, 0x3FF, 30, 0xFFFFFF, 0x3FFFFFFF},
        {"30-bit, red low", 0x3FF, 0xFFC00, 0x3FF00000, 30, 0xFF0080, 0x202003FF},
    };
    for (const VisualCase& c : cases) {
        const PixelLayout layout = layoutOf(c.red, c.green, c.blue, c.depth);
        EXPECT_EQ(c.pixel, encodePixel(c.rgb, layout)) << c.name;
        EXPECT_EQ(c.rgb, decodePixel(c.pixel, layout)) << c.name;
    }
}

TEST(PixelLayout, OnlyXrgbWordsGoOutUnconverted) {
    EXPECT_TRUE(isPlainXrgb(layoutOf(0xFF0000, 0xFF00, 0xFF, 24), 32));
    EXPECT_FALSE(isPlainXrgb(layoutOf(0xFF0000, 0xFF00, 0xFF, 32), 32)) << "alpha must be set";
    EXPECT_FALSE(isPlainXrgb(layoutOf(0xFF0000, 0xFF00, 0xFF, 24), 24)) << "3 bytes a pixel";
    EXPECT_FALSE(isPlainXrgb(layoutOf(0xFF, 0xFF00, 0xFF0000, 24), 32)) << "blue high";
}

}  // namespace
}  // namespace platform::x11
