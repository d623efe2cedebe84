// The picker's colour state: C1 is the current colour and COLORINIT brings
// every view in line with it; swatches, slots, the colour dialog and copying.
#include "tintara/tintara.hpp"

#include "vcl/application.hpp"

namespace tintara {

using namespace colour;

void TDLG_TINTARA::COLORINIT() {
    const Channels c = split(vcl::ColorToRGB(C1->Color()));
    R->SetText(decimalText(c.red));
    G->SetText(decimalText(c.green));
    B->SetText(decimalText(c.blue));
    // A slider that moves re-enters here through SB_CHANGE, by design: one tick runs this up to four times.
    RSB->SetPosition(c.red);
    GSB->SetPosition(c.green);
    BSB->SetPosition(c.blue);
    HHEX->SetText(htmlText(c));
    HEX->SetText(hexText(c));
}

void TDLG_TINTARA::SB_CHANGE(TObject*) {
    C1->SetColor(compose(RSB->Position(), GSB->Position(), BSB->Position()));
    COLORINIT();
}

// Swapping, taking a slot back and pasting set the colour: sampling by
// keyboard ends first, as Return ends it, or its next tick would overwrite it.
void TDLG_TINTARA::Image1Click(TObject*) {
    if (KeySampling) EndKeySampling(true);
    const TColor current = C1->Color();
    C1->SetColor(C2->Color());
    C2->SetColor(current);
    COLORINIT();
}

// The dialog opens on the colour the swatch shows, so sampling by keyboard
// ends there as Return ends it; Abbrechen then leaves the sampled colour.
void TDLG_TINTARA::COLORSEARCH(TObject*) {
    if (KeySampling) EndKeySampling(true);
    CD->Color = C1->Color();
    if (CD->Execute()) C1->SetColor(CD->Color);
    COLORINIT();
}

void TDLG_TINTARA::AddColor(TObject* Sender) {
    auto* slot = static_cast<vcl::TPanel*>(Sender);
    slot->SetColor(C1->Color());
    Announce(slot->Access.Name + " gespeichert: " + HHEX->Text());
}

void TDLG_TINTARA::ColorBack(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
    auto* slot = static_cast<vcl::TPanel*>(Sender);
    if (Button == TMouseButton::mbRight && KeySampling) EndKeySampling(true);
    if (Button == TMouseButton::mbRight) C1->SetColor(slot->Color());
    COLORINIT();
    if (Button == TMouseButton::mbRight) Announce(slot->Access.Name + " zurückgeholt: " + HHEX->Text());
}

void TDLG_TINTARA::SpeedButton1Click(TObject*) {
    vcl::Clipboard()->SetAsText(HHEX->Text());
    Announce("In die Zwischenablage kopiert: " + HHEX->Text());
}

void TDLG_TINTARA::SpeedButton2Click(TObject*) {
    vcl::Clipboard()->SetAsText(HEX->Text());
    Announce("In die Zwischenablage kopiert: " + HEX->Text());
}

}  // namespace tintara
