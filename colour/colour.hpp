// The colour value of the whole program and its text forms. A TColor is either
// plain RGB, 0x00BBGGRR with red in the low byte, or, with the sign bit set, a
// reference to a system display colour whose index is the low byte.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace colour {

using TColor = std::int32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clMaroon = 0x00000080;
constexpr TColor clGreen = 0x00008000;
constexpr TColor clNavy = 0x00800000;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);

struct Channels {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Channels&, const Channels&) = default;
};

// The platform's current value (0x00BBGGRR) of a system colour index, or nothing.
using SystemColorLookup = std::function<std::optional<std::uint32_t>(int index)>;

constexpr bool isSystemColor(TColor c) { return c < 0; }

// A system colour becomes its current value, black when the index names none;
// a plain value comes back unchanged, top byte included.
TColor ColorToRGB(TColor color, const SystemColorLookup& systemColor);

Channels split(TColor resolved);
TColor compose(int red, int green, int blue);

std::string decimalText(std::uint8_t channel);
std::string htmlText(Channels c);   // "#RRGGBB"
std::string hexText(Channels c);    // "RRGGBB"

// 0x00RRGGBB, the pixel order of surfaces and pictures, to and from a plain TColor.
constexpr std::uint32_t toPixel(TColor plain) {
    const auto v = static_cast<std::uint32_t>(plain);
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}
constexpr TColor fromPixel(std::uint32_t rgb) {
    return static_cast<TColor>(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu));
}

}  // namespace colour
