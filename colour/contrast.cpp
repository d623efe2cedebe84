// Relative luminance and contrast ratio as WCAG 2 defines them.
#include "colour/contrast.hpp"

#include <cmath>

namespace colour {

namespace {

double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

const char* gradeOf(double ratio) {
    if (ratio >= 7) return " (AAA)";
    if (ratio >= 4.5) return " (AA)";
    if (ratio >= 3) return " (AA groß)";
    return "";
}

// Hundredths cut, not rounded: 4.478 must not read as the 4.5 it fails.
// The small allowance keeps an exact 4.5 from reading 4,49.
std::string ratioText(double ratio) {
    const long hundredths = static_cast<long>(std::floor(ratio * 100 + 1e-9));
    std::string text = std::to_string(hundredths / 100);
    const long fraction = hundredths % 100;
    if (fraction % 10 != 0)
        text += ',' + std::to_string(fraction / 10) + std::to_string(fraction % 10);
    else if (fraction != 0)
        text += ',' + std::to_string(fraction / 10);
    return text + ":1";
}

}  // namespace

double relativeLuminance(Channels c) {
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double contrastRatio(Channels a, Channels b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string contrastText(Channels a, Channels b) {
    const double ratio = contrastRatio(a, b);
    // The grade from the cut figure too, so that text and grade agree.
    const double shown = std::floor(ratio * 100 + 1e-9) / 100;
    return "Kontrast " + ratioText(ratio) + gradeOf(shown);
}

}  // namespace colour
