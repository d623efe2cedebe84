// Conversion between 0x00RRGGBB and the pixels of a TrueColor visual, by the
// visual's channel masks: depth 24 and 32 visuals differ in where alpha sits,
// depth 15 and 16 have 5- and 6-bit channels, depth 30 has 10-bit ones, and
// nothing guarantees the common 0xFF0000/0xFF00/0xFF layout.
#pragma once

#include <bit>
#include <cstdint>

namespace platform::x11 {

struct ChannelLayout {
    unsigned long mask = 0;
    int shift = 0;
    int bits = 0;
};

struct PixelLayout {
    ChannelLayout red, green, blue;
    unsigned long alwaysSet = 0;   // bits outside the colour masks: alpha on depth 32
};

// A channel's mask is one run of set bits.
inline ChannelLayout channelOf(unsigned long mask) {
    if (mask == 0) return {};
    return {mask, std::countr_zero(mask), std::popcount(mask)};
}

// The layout of a depth's pixels: what the masks leave of the depth is always set.
inline PixelLayout layoutOf(unsigned long redMask, unsigned long greenMask, unsigned long blueMask, int depth) {
    const unsigned long depthBits = depth >= 32 ? 0xFFFFFFFFul : (1ul << depth) - 1;
    return {channelOf(redMask), channelOf(greenMask), channelOf(blueMask),
            depthBits & ~(redMask | greenMask | blueMask)};
}

// Pixels that are 0x00RRGGBB words as they stand.
inline bool isPlainXrgb(const PixelLayout& layout, int bitsPerPixel) {
    return bitsPerPixel == 32 && layout.alwaysSet == 0 && layout.red.mask == 0xFF0000 &&
           layout.green.mask == 0xFF00 && layout.blue.mask == 0xFF;
}

// Widening repeats the value's bits from the top, so that the full value stays
// full (5 bits 0x1F -> 0xFF, 8 bits 0xFF -> 10 bits 0x3FF) and zero stays zero;
// narrowing rounds to the nearest value, which undoes the widening.
inline std::uint32_t scaleChannel(std::uint32_t value, int fromBits, int toBits) {
    if (fromBits == 0 || toBits == 0) return 0;
    if (fromBits > toBits) {
        const std::uint64_t fromMax = (1ull << fromBits) - 1, toMax = (1ull << toBits) - 1;
        return static_cast<std::uint32_t>((value * toMax + fromMax / 2) / fromMax);
    }
    std::uint32_t out = 0;
    for (int filled = 0; filled < toBits; filled += fromBits)
        out |= filled + fromBits <= toBits ? value << (toBits - fromBits - filled) : value >> (filled + fromBits - toBits);
    return out;
}

inline unsigned long encodeChannel(std::uint32_t value8, const ChannelLayout& c) {
    return (static_cast<unsigned long>(scaleChannel(value8, 8, c.bits)) << c.shift) & c.mask;
}

inline std::uint32_t decodeChannel(unsigned long pixel, const ChannelLayout& c) {
    return scaleChannel(static_cast<std::uint32_t>((pixel & c.mask) >> c.shift), c.bits, 8);
}

inline unsigned long encodePixel(std::uint32_t rgb, const PixelLayout& l) {
    return l.alwaysSet | encodeChannel((rgb >> 16) & 0xFF, l.red) |
           encodeChannel((rgb >> 8) & 0xFF, l.green) | encodeChannel(rgb & 0xFF, l.blue);
}

inline std::uint32_t decodePixel(unsigned long pixel, const PixelLayout& l) {
    return decodeChannel(pixel, l.red) << 16 | decodeChannel(pixel, l.green) << 8 |
           decodeChannel(pixel, l.blue);
}

}  // namespace platform::x11
