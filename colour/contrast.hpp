// How readable text in one colour is on another: the contrast ratio of the
// web's accessibility guidelines (WCAG 2), from the relative luminance of
// sRGB, and the grade it reaches.
#pragma once

#include <string>

#include "colour/colour.hpp"

namespace colour {

// 0 for black to 1 for white.
double relativeLuminance(Channels c);
// 1 (the same colour) to 21 (black and white), either order.
double contrastRatio(Channels a, Channels b);
// "Kontrast 4,5:1 (AA)": the ratio cut (never rounded up) to two decimals,
// with a German decimal comma, and the grade it reaches for text: AAA from
// 7, AA from 4.5, "AA groß" (large text only) from 3, none below.
std::string contrastText(Channels a, Channels b);

}  // namespace colour
