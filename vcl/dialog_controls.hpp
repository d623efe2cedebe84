// What the class library's own modal forms share: their margins and button
// sizes, where they open, and their labels and push buttons. The buttons are
// Tab stops, pressed by Space.
#pragma once

#include <functional>
#include <string>

#include "vcl/forms.hpp"
#include "vcl/stdctrls.hpp"

namespace vcl::builtin {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

constexpr const char* kOkCaption = "OK";

// Centred on the owner's monitor, or on the whole desktop without an owner.
Point dialogPosition(const TForm* owner, const TForm& dialog);

int textWidth(const Scale& scale, const TFont& font, const std::string& text);
int lineHeight(const Scale& scale, const TFont& font);

// Sized to its text, again whenever the scale changes.
TLabel* makeLabel(TForm& form, const std::string& caption, Point at);
TSpeedButton* makeButton(TForm& form, const std::string& caption, Rect bounds, std::function<void()> onClick);

}  // namespace vcl::builtin
