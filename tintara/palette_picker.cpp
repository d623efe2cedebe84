// The palette picker: pressing the left button on COLSET and dragging makes the
// pixel under the pointer current, with the pin COLPIN following it.
#include "tintara/tintara.hpp"

#include "resources/palette.hpp"
#include "vcl/application.hpp"

namespace tintara {

using namespace vcl;

namespace {

// Only the left button alone picks: no modifier, no other button, no double click.
bool leftButtonOnly(TShiftState shift) { return shift == TShiftState{ssLeft}; }

}  // namespace

void TDLG_TINTARA::loadPalette() {
    TBitmap palette;
    palette.SetSize(resources::kPaletteSize, resources::kPaletteSize);
    for (int y = 0; y < resources::kPaletteSize; ++y)
        for (int x = 0; x < resources::kPaletteSize; ++x)
            palette.surface().at(x, y) = colour::toPixel(static_cast<TColor>(resources::paletteColor(x, y)));
    COLSET->SetPicture(palette);
}

void TDLG_TINTARA::COLSETMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int) {
    COLPIN->Show();
    if (!leftButtonOnly(Shift)) return;
    const Point p = COLSET->ScreenToClient(Mouse->CursorPos());
    FromColorSET(p.x, p.y);
}

void TDLG_TINTARA::COLSETMouseMove(TObject*, TShiftState Shift, int, int) {
    if (!leftButtonOnly(Shift)) return;
    const Point p = COLSET->ScreenToClient(Mouse->CursorPos());
    FromColorSET(p.x, p.y);
}

void TDLG_TINTARA::COLSETMouseUp(TObject*, TMouseButton, TShiftState, int, int) { COLPIN->Hide(); }

void TDLG_TINTARA::COLPINPOS(TObject*, TShiftState Shift, int, int) {
    if (!leftButtonOnly(Shift)) return;
    const Point p = COLSET->ScreenToClient(Mouse->CursorPos());
    FromColorSET(p.x, p.y);
}

// The pin only marks the pick. A left press on it (it can be left shown by a
// right press) is a press on the palette: COLSET takes over the capture, so the
// drag picks and the release reaches COLSETMouseUp and hides the pin.
void TDLG_TINTARA::COLPINMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button != TMouseButton::mbLeft) return;
    SetCaptureControl(COLSET);
    const Point onPalette{X + COLPIN->Left() - COLSET->Left(), Y + COLPIN->Top() - COLSET->Top()};
    COLSETMouseDown(COLSET, Button, Shift, onPalette.x, onPalette.y);
}

// The pin's top-left goes 6 up and left of the point in Panel8, which is 8 from
// the pixel itself: the pixel shows through the pin's transparent centre.
void TDLG_TINTARA::FromColorSET(int X, int Y) {
    if (X > 119) X = 119;
    if (X < 0) X = 0;
    if (Y > 119) Y = 119;
    if (Y < 0) Y = 0;
    C1->SetColor(COLSET->Picture().Pixel(X, Y));
    COLORINIT();
    COLPIN->SetTop(Y - 6);
    COLPIN->SetLeft(X - 6);
}

}  // namespace tintara
