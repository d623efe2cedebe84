// Copying in other notations: a right press on a copy button, or its menu
// key, opens the menu of notations; the one chosen copies the current colour
// in that form, as the copy buttons copy theirs.
#include "tintara/tintara.hpp"

#include "vcl/application.hpp"

namespace tintara {

void TDLG_TINTARA::CopyButtonContextPopup(TObject* Sender, std::optional<vcl::Point> MousePos) {
    if (!NotationMenu) {
        NotationMenu = std::make_unique<vcl::TPopupMenu>("Notationen");
        for (const colour::Notation& notation : colour::notations())
            NotationMenu->Add(notation.caption, [this, &notation](TObject*) { CopyNotation(notation); });
    }
    if (MousePos)
        NotationMenu->Popup(*MousePos);
    else
        NotationMenu->PopupBelow(*static_cast<vcl::TControl*>(Sender));
}

void TDLG_TINTARA::CopyNotation(const colour::Notation& Notation) {
    const std::string text = Notation.text(colour::split(vcl::ColorToRGB(C1->Color())));
    vcl::Clipboard()->SetAsText(text);
    Announce("In die Zwischenablage kopiert: " + text);
}

}  // namespace tintara
