// TColorDialog: the colour given to it is resolved and preselected; the 16
// custom colours start unset and are kept for the run, updated on OK only.
#include "vcl/dialogs.hpp"

#include "vcl/application.hpp"

namespace vcl {

std::array<std::uint32_t, 16> TColorDialog::filledUnset() {
    std::array<std::uint32_t, 16> a{};
    a.fill(kUnsetCustom);
    return a;
}

bool TColorDialog::Execute() {
    TForm* owner = Application->MainForm();
    auto colour = static_cast<std::uint32_t>(ColorToRGB(Color));
    auto custom = custom_;
    Application->BeginModal(nullptr);
    const std::optional<bool> native = OS().chooseColor(owner ? owner->windowId() : 0, colour, custom);
    Application->EndModal(nullptr);
    const bool ok = native ? *native : RunBuiltInColorChooser(owner, colour, custom);
    if (!ok) return false;
    custom_ = custom;
    Color = static_cast<TColor>(colour & 0x00FFFFFFu);
    return true;
}

}  // namespace vcl
