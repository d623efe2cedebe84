// The 120x120 palette shown by COLSET, computed by one integer rule.
#pragma once

#include <cstdint>

namespace resources {

constexpr int kPaletteSize = 120;

// The palette pixel at (x, y), both 0..119, as a plain TColor 0x00BBGGRR.
std::uint32_t paletteColor(int x, int y);

}  // namespace resources
