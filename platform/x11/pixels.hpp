// Conversion between 0x00RRGGBB and the pixels of a TrueColor visual, by the
// visual's channel masks: depth 24 and 32 visuals differ in where alpha sits,
// and nothing guarantees the common 0xFF0000/0xFF00/0xFF layout.
#pragma once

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

inline unsigned long encodeChannel(std::uint32_t value8, const ChannelLayout& c) {
    const unsigned long scaled = c.bits >= 8 ? value8 << (c.bits - 8) : value8 >> (8 - c.bits);
    return (scaled << c.shift) & c.mask;
}

inline std::uint32_t decodeChannel(unsigned long pixel, const ChannelLayout& c) {
    if (c.bits == 0) return 0;
    const unsigned long v = (pixel & c.mask) >> c.shift;
    if (c.bits >= 8) return static_cast<std::uint32_t>(v >> (c.bits - 8));
    // Replicate the high bits so that a full channel reads 0xFF.
    std::uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += c.bits)
        out |= static_cast<std::uint32_t>(v << (8 - c.bits)) >> filled;
    return out & 0xFF;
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
