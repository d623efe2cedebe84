// The frame window's creation: its region is the window's rectangle minus the
// inner one, made from one 11-point path under the even-odd rule.
#include "vrect_dlg/vrect.hpp"

#include "vcl/system.hpp"

namespace vrect_dlg {

using namespace vcl;

TVRECT* VRECT = nullptr;

TVRECT::TVRECT() : TForm(TBorderStyle::bsNone, 508, 124) {
    VRECT = this;
    Name = "VRECT";
    SetCaption("VRECT");
    SetColor(colour::clMaroon);
    SetFormStyle(TFormStyle::fsStayOnTop);
    FormCreate(this);
}

void TVRECT::FormCreate(TObject*) {
    const int W = OuterWidth();
    const int H = OuterHeight();
    const int d = 2;
    const Point path[11] = {{0, 0}, {0, H},     {W, H},     {W, 0},     {d, 0}, {d, d},
                            {W - d, d}, {W - d, H - d}, {d, H - d}, {d, 0}, {0, 0}};
    SetWindowRgn(this, CreatePolygonRgn(path, 11, ALTERNATE), true);
}

}  // namespace vrect_dlg
