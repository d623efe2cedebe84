// The copy notations and the HSL form, in whole-number arithmetic so that
// rounding never depends on how a fraction falls in floating point.
#include "colour/notation.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace colour {

namespace {

// numerator / denominator rounded half up, both not negative.
int roundedQuotient(int numerator, int denominator) { return (2 * numerator + denominator) / (2 * denominator); }

std::string joined(Channels c) {
    return decimalText(c.red) + ", " + decimalText(c.green) + ", " + decimalText(c.blue);
}

std::string rgbText(Channels c) { return "rgb(" + joined(c) + ")"; }

std::string hslText(Channels c) {
    const Hsl h = toHsl(c);
    return "hsl(" + std::to_string(h.hue) + ", " + std::to_string(h.saturation) + "%, " +
           std::to_string(h.lightness) + "%)";
}

constexpr std::array kNotations{
    Notation{"#RRGGBB", htmlText}, Notation{"RRGGBB", hexText}, Notation{"rgb(R, G, B)", rgbText},
    Notation{"hsl(H, S%, L%)", hslText}, Notation{"R, G, B", joined},
};

// Sixty degrees a sixth of the circle: the hue times the spread, from the
// channel that is largest, starting at red (0), green (120) or blue (240).
int hueTimesSpread(int r, int g, int b, int largest, int spread) {
    int degrees = 0;
    if (largest == r)
        degrees = 60 * (g - b);
    else if (largest == g)
        degrees = 60 * (b - r) + 120 * spread;
    else
        degrees = 60 * (r - g) + 240 * spread;
    return degrees < 0 ? degrees + 360 * spread : degrees;
}

}  // namespace

std::span<const Notation> notations() { return kNotations; }

Hsl toHsl(Channels c) {
    const int r = c.red, g = c.green, b = c.blue;
    const int largest = std::max({r, g, b});
    const int smallest = std::min({r, g, b});
    const int spread = largest - smallest;
    const int sum = largest + smallest;   // lightness times 510
    Hsl hsl;
    hsl.lightness = roundedQuotient(100 * sum, 510);
    if (spread == 0) return hsl;
    hsl.hue = roundedQuotient(hueTimesSpread(r, g, b, largest, spread), spread) % 360;
    hsl.saturation = roundedQuotient(100 * spread, 255 - std::abs(sum - 255));
    return hsl;
}

}  // namespace colour
