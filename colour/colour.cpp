// Resolving, splitting, composing and formatting colours.
#include "colour/colour.hpp"

#include <cctype>
#include <cstdio>

namespace colour {

// Only a negative value is looked up, by its low byte (clBtnFace asks for index 15); the answer
// loses its top byte, and no lookup or no answer gives black.
TColor ColorToRGB(TColor color, const SystemColorLookup& systemColor) {
    if (!isSystemColor(color)) return color;
    const auto value = systemColor ? systemColor(color & 0xFF) : std::nullopt;
    return value ? static_cast<TColor>(*value & 0x00FFFFFFu) : clBlack;
}

Channels split(TColor resolved) {
    // Red is the low byte: 0x00336699 splits into red 0x99, green 0x66 and blue 0x33.
    const auto v = static_cast<std::uint32_t>(resolved);
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
            static_cast<std::uint8_t>((v >> 16) & 0xFF)};
}

TColor compose(int red, int green, int blue) {
    // Each argument keeps only its low byte, so 256 becomes 0 and -1 becomes 255.
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

std::string decimalText(std::uint8_t channel) { return std::to_string(channel); }

namespace {

std::string formatUpper(const char* format, Channels c) {
    char text[16];
    std::snprintf(text, sizeof text, format, c.red, c.green, c.blue);
    std::string result = text;
    // Hex letters become capitals; digits and '#' are unchanged.
    for (char& ch : result) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return result;
}

}  // namespace

std::string htmlText(Channels c) { return formatUpper("#%.2x%.2x%.2x", c); }
std::string hexText(Channels c) { return formatUpper("%.2x%.2x%.2x", c); }

}  // namespace colour
