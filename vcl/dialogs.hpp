// TColorDialog: the system's colour chooser where the platform has one, else
// our own chooser form; the 16 custom colours are kept for the run.
#pragma once

#include <array>

#include "vcl/types.hpp"

namespace vcl {

class TForm;

class TColorDialog : public TObject {
public:
    TColor Color = colour::clBlack;
    // True on OK, with the chosen plain RGB value in Color; false leaves Color.
    bool Execute();

    static constexpr std::uint32_t kUnsetCustom = 0xFFFFFFFFu;
    const std::array<std::uint32_t, 16>& CustomColors() const { return custom_; }

private:
    std::array<std::uint32_t, 16> custom_ = filledUnset();
    static std::array<std::uint32_t, 16> filledUnset();
};

// Our own chooser form, for platforms without one. Returns true on OK.
bool RunBuiltInColorChooser(TForm* owner, std::uint32_t& colour, std::array<std::uint32_t, 16>& custom);
// Our own message box form: caption, stop icon, text, OK.
void RunBuiltInMessageBox(TForm* owner, const std::string& text, const std::string& caption);

}  // namespace vcl
