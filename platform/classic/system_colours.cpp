// The classic "Windows Standard" colour scheme, 0x00RRGGBB.
#include "platform/classic/system_colours.hpp"

namespace platform {

// Each colour is a fixed 0x00RRGGBB value with a top byte of zero. Light is the same grey as
// ButtonFace.
std::uint32_t classicSystemColour(SystemColour colour) {
    switch (colour) {
        case SystemColour::ButtonFace: return 0xC0C0C0;
        case SystemColour::ButtonShadow: return 0x808080;
        case SystemColour::ButtonHighlight: return 0xFFFFFF;
        case SystemColour::DarkShadow: return 0x000000;
        case SystemColour::Light: return 0xC0C0C0;
        case SystemColour::Window: return 0xFFFFFF;
        case SystemColour::WindowText: return 0x000000;
        case SystemColour::Highlight: return 0x000080;   // navy
        case SystemColour::HighlightText: return 0xFFFFFF;
        case SystemColour::ScrollBar: return 0xC0C0C0;
        case SystemColour::Menu: return 0xC0C0C0;
        case SystemColour::MenuText: return 0x000000;
        case SystemColour::TooltipText: return 0x000000;
        case SystemColour::TooltipBackground: return 0xFFFFE1;   // pale yellow
    }
    // A value outside the cases gives 0, which reads as black.
    return 0;
}

}  // namespace platform
