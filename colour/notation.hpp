// The notations a colour is copied in: how web pages, design tools and code
// write it. The caption of each is its own pattern.
#pragma once

#include <span>
#include <string>

#include "colour/colour.hpp"

namespace colour {

struct Notation {
    const char* caption;   // "rgb(R, G, B)"
    std::string (*text)(Channels c);
};

// In the order a menu offers them: #RRGGBB, RRGGBB, rgb(), hsl(), R, G, B.
std::span<const Notation> notations();

// Hue in degrees (0 to 359), saturation and lightness in percent, each worked
// out exactly from the 8-bit channels and rounded half up to a whole number,
// as style sheet tools write them; a hue that rounds up to 360 is 0.
struct Hsl {
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
    friend bool operator==(const Hsl&, const Hsl&) = default;
};
Hsl toHsl(Channels c);

}  // namespace colour
