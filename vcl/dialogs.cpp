// TColorDialog: the colour given to it is resolved and preselected; the 16
// custom colours start unset and are kept for the run, updated on OK only.
#include "vcl/dialogs.hpp"

#include <algorithm>

#include "vcl/application.hpp"

namespace vcl {

std::array<std::uint32_t, 16> TColorDialog::filledUnset() {
    std::array<std::uint32_t, 16> a{};
    a.fill(kUnsetCustom);
    return a;
}

namespace {

// The platform's dialog speaks 0x00RRGGBB; a cell not set yet crosses as it is.
std::uint32_t toPlatform(std::uint32_t custom) {
    return custom == TColorDialog::kUnsetCustom ? custom : colour::toPixel(static_cast<TColor>(custom));
}
std::uint32_t fromPlatform(std::uint32_t custom) {
    return custom == TColorDialog::kUnsetCustom ? custom : static_cast<std::uint32_t>(colour::fromPixel(custom));
}

}  // namespace

bool TColorDialog::Execute() {
    TForm* owner = Application->MainForm();
    const TColor initial = ColorToRGB(Color);
    std::uint32_t rgb = colour::toPixel(initial);
    platform::CustomColours custom;
    std::transform(custom_.begin(), custom_.end(), custom.begin(), toPlatform);
    Application->BeginModal(nullptr);
    const std::optional<bool> native = OS().chooseColor(owner ? owner->windowId() : 0, rgb, custom);
    Application->EndModal(nullptr);
    if (native) {
        if (!*native) return false;
        std::transform(custom.begin(), custom.end(), custom_.begin(), fromPlatform);
        Color = colour::fromPixel(rgb);
        return true;
    }
    auto chosen = static_cast<std::uint32_t>(initial);
    auto kept = custom_;
    if (!RunBuiltInColorChooser(owner, chosen, kept)) return false;
    custom_ = kept;
    Color = static_cast<TColor>(chosen & 0x00FFFFFFu);
    return true;
}

}  // namespace vcl
