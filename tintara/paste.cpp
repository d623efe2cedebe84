// Paste: Ctrl+V makes a colour written on the clipboard the current colour,
// the way every other source does; other text changes nothing, and a short
// note below the swatch says so.
#include "tintara/tintara.hpp"

#include "colour/parse.hpp"
#include "vcl/application.hpp"
#include "vcl/hints.hpp"

namespace tintara {

namespace {
constexpr const char* kNoColourOnClipboard = "Keine Farbe in der Zwischenablage";
}  // namespace

void TDLG_TINTARA::PasteColor() {
    const std::optional<colour::Channels> pasted = colour::channelsFromText(vcl::Clipboard()->AsText());
    if (!pasted) {
        vcl::Application->Hints().ShowNote(*C1, kNoColourOnClipboard);
        return;
    }
    if (KeySampling) EndKeySampling(true);
    C1->SetColor(colour::compose(pasted->red, pasted->green, pasted->blue));
    COLORINIT();
}

}  // namespace tintara
