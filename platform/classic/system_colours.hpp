// The system colours of the backends whose system has no colour scheme of its
// own (X11, headless): the classic Windows standard scheme.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// 0x00BBGGRR for the indices 0..30 of the classic table; nullopt outside it.
std::optional<std::uint32_t> classicSystemColour(int index);

}  // namespace platform
