// The system colours the X11 backend reports. X11 has no colour scheme of its
// own, so the backend answers with the classic Windows standard scheme.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::x11 {

// 0x00BBGGRR for the indices 0..30 of the classic table; nullopt outside it.
std::optional<std::uint32_t> classicSystemColour(int index);

}  // namespace platform::x11
