// Pixels for tests where the look is the behaviour: a desktop pattern whose
// every pixel tells where it came from, and a diff of what is shown against
// what should be.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/headless/headless.hpp"

namespace tintara::testing {

// Every pixel of a 256x256 corner differs from its neighbours and none is
// black; `blue` tells one painting from another.
constexpr std::uint32_t patternAt(int x, int y, std::uint32_t blue = 0x40) {
    return (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8) | blue;
}

inline void paintPattern(platform::Surface& desktop, std::uint32_t blue = 0x40) {
    for (int y = 0; y < desktop.height; ++y)
        for (int x = 0; x < desktop.width; ++x) desktop.at(x, y) = patternAt(x, y, blue);
}

using ExpectedPixel = std::function<std::optional<std::uint32_t>(int x, int y)>;

// Lists the first few pixels of an area that differ from what they should
// show (nullopt: not checked); empty when all match.
inline std::string areaDiff(const platform::Surface& shown, platform::Rect area, const ExpectedPixel& expected) {
    std::ostringstream out;
    int wrong = 0;
    for (int y = area.top; y < area.bottom(); ++y)
        for (int x = area.left; x < area.right(); ++x) {
            const std::optional<std::uint32_t> want = expected(x, y);
            if (!want || shown.at(x, y) == *want) continue;
            if (++wrong <= 8) out << " (" << x << "," << y << ") " << std::hex << shown.at(x, y) << " not " << *want << std::dec;
        }
    if (wrong > 8) out << " ... " << wrong << " in all";
    return out.str();
}

// The same for a w x h area of the screen, with x and y from its top left.
inline std::string screenDiff(platform::HeadlessPlatform& os, platform::Point topLeft, int w, int h,
                              const ExpectedPixel& expected) {
    platform::Surface shown;
    shown.resize(w, h);
    os.screenshotOf({topLeft.x, topLeft.y, w, h}, shown.pixels.data());
    return areaDiff(shown, {0, 0, w, h}, expected);
}

}  // namespace tintara::testing
