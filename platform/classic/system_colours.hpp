// The system colours of the backends whose system has no colour scheme of its
// own (X11, headless): the classic Windows standard scheme.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace platform {

// 0x00RRGGBB.
std::uint32_t classicSystemColour(SystemColour colour);

}  // namespace platform
