/*
 * Paints the standard control decorations through the caller's canvas. The nested colour-frame
 * pairs are chosen in edge alone, and bevel and buttonFace reach them through it. The other
 * helpers fill, checker or frame a rectangle directly.
 */
#include "vcl/style.hpp"

namespace vcl::style {

void edge(TCanvas& canvas, Rect& r, Edge kind, int times) {
    switch (kind) {
        case Edge::Raised: canvas.Frame3D(r, syscolor::clBtnHighlight, syscolor::clBtnShadow, times); break;
        case Edge::Lowered: canvas.Frame3D(r, syscolor::clBtnShadow, syscolor::clBtnHighlight, times); break;
        case Edge::RaisedButton:
            // The first call draws the outer ring and shrinks r, so the second ring lies just
            // inside it.
            canvas.Frame3D(r, syscolor::cl3DLight, syscolor::cl3DDkShadow, 1);
            canvas.Frame3D(r, syscolor::clBtnHighlight, syscolor::clBtnShadow, 1);
            break;
        case Edge::SunkenField:
            canvas.Frame3D(r, syscolor::clBtnShadow, syscolor::clBtnHighlight, 1);
            canvas.Frame3D(r, syscolor::cl3DDkShadow, syscolor::cl3DLight, 1);
            break;
    }
}

void bevel(TCanvas& canvas, Rect& r, TBevelCut cut, int width) {
    // Any other cut draws nothing and leaves r as it was.
    if (cut == TBevelCut::bvRaised) edge(canvas, r, Edge::Raised, width);
    if (cut == TBevelCut::bvLowered) edge(canvas, r, Edge::Lowered, width);
}

// Because r is a copy, the edge shrinks only this local rectangle and never the caller's.
void buttonFace(TCanvas& canvas, Rect r, bool pressed) {
    canvas.FillRect(r, colour::clBtnFace);
    if (pressed)
        canvas.FrameRect(r, syscolor::clBtnShadow);
    else
        edge(canvas, r, Edge::RaisedButton);
}

void trough(TCanvas& canvas, Rect r) { canvas.Checker(r, colour::clBtnFace, colour::clWhite); }

void etchedLine(TCanvas& canvas, int width) {
    canvas.HLine(0, 0, width, syscolor::clBtnShadow);
    canvas.HLine(0, 1, width, syscolor::clBtnHighlight);
}

void tip(TCanvas& canvas, Rect r) {
    canvas.FillRect(r, syscolor::clInfoBk);
    canvas.FrameRect(r, syscolor::clInfoText);
}

void focusFrame(TCanvas& canvas, Rect r) { canvas.FrameRect(r, colour::clWindowText); }

void cellFocusFrame(TCanvas& canvas, Rect r) {
    canvas.FrameRect(r, colour::clWindowText);
    // The inner ring is inset one unit on every side. For r at (0,0) sized 10 by 10, it is at
    // (1,1) sized 8 by 8.
    canvas.FrameRect({r.left + 1, r.top + 1, r.width - 2, r.height - 2}, syscolor::clWindow);
}

void thumbFocus(TCanvas& canvas, Rect thumb) {
    // Dots go on every second unit, from two units in on the left to short of two units in on the
    // right. For left 0 and right 10, the dots fall at x 2, 4 and 6.
    for (int x = thumb.left + 2; x < thumb.right() - 2; x += 2) canvas.Pixel(x, thumb.top + 2, colour::clBlack);
}

}  // namespace vcl::style
