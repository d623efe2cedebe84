// The pictures built into the executable, found by their resource names, as a
// module's resources are on Windows. Nothing is read from disk at run time.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

// File bytes of the embedded resource, empty when there is none of that name.
// Names: "TINTARA" (eyedropper cursor, .cur), "MAINICON" (application icon, .ico),
// "CUR_IMG" (eyedropper image, .bmp), "COLPIN" (pin, .ico), "IMG1" (stay-on-top
// image, .bmp), "IMAGE1" (swap image, .bmp), "COPYGLYPH" (copy glyph, .bmp).
std::span<const std::uint8_t> find(std::string_view name);

}  // namespace resources
