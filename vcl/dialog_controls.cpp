/*
 * Builds what the library's dialog forms share: where a dialog opens, measuring text through
 * MeasureText, and creating labels and push buttons through the form's Make.
 */
#include "vcl/dialog_controls.hpp"

#include <utility>

#include "vcl/application.hpp"

namespace vcl::builtin {

Point dialogPosition(const TForm* owner, const TForm& dialog) {
    const platform::Size outer = dialog.OuterDeviceSize();
    if (owner) return owner->DialogPosition(outer);
    const Rect desk = OS().virtualDesktop();
    // Centres the dialog's outer device size on the virtual desktop. Example: a desktop at (0,0)
    // 1920 wide and a 400-wide dialog put left at 760.
    return {desk.left + (desk.width - outer.width) / 2, desk.top + (desk.height - outer.height) / 2};
}

int textWidth(const Scale& scale, const TFont& font, const std::string& text) {
    return MeasureText(scale, font, text).width;
}
int lineHeight(const Scale& scale, const TFont& font) { return MeasureText(scale, font, "").height; }

TLabel* makeLabel(TForm& form, const std::string& caption, Point at) {
    auto* label = form.Make<TLabel>(&form);
    label->Caption = caption;
    label->Transparent = true;
    // Zero size first, then AdjustBounds sizes the label to its caption.
    label->SetBounds(at.x, at.y, 0, 0);
    label->AdjustBounds();
    return label;
}

TSpeedButton* makeButton(TForm& form, const std::string& caption, Rect bounds, std::function<void()> onClick) {
    auto* button = form.Make<TSpeedButton>(&form);
    button->Flat = false;
    button->TabStop = true;
    button->SetCaption(caption);
    button->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
    // The callback is moved into a wrapper that ignores the sender.
    button->OnClick = [onClick = std::move(onClick)](TObject*) { onClick(); };
    return button;
}

}  // namespace vcl::builtin
