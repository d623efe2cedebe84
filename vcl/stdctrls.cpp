// Panels, images, labels, flat speed buttons, the bevel line, the shape and the
// gauge box: their looks and the few input rules of their own.
#include "vcl/stdctrls.hpp"

#include <algorithm>

#include "vcl/application.hpp"
#include "vcl/forms.hpp"
#include "vcl/style.hpp"

namespace vcl {

// ---- TPanel

TPanel::TPanel(TWinControl* parent) : TWinControl(parent) { color_ = colour::clBtnFace; }

void TPanel::SetBevelOuter(TBevelCut cut) {
    BevelOuter = cut;
    Invalidate();
    AccessibleChanged();
}

// The face first, the bevels over it: at a fractional scale they need not
// end on the unit grid.
void TPanel::Paint(TCanvas& canvas) {
    Rect r = ClientRect();
    canvas.FillRect(r, Color());
    style::bevel(canvas, r, BevelOuter, BevelWidth);
    style::bevel(canvas, r, BevelInner, BevelWidth);
}

// ---- TImage

TImage::TImage(TWinControl* parent) : TControl(parent) {}

void TImage::SetPicture(const TBitmap& bitmap) {
    picture_ = bitmap;
    Invalidate();
}

TBitmap& TImage::Bitmap() {
    if (picture_.Empty()) {
        picture_.SetSize(Width(), Height());
        Invalidate();
    }
    return picture_;
}

void TImage::Paint(TCanvas& canvas) {
    if (Stretch)
        canvas.StretchDraw(ClientRect(), picture_);
    else
        canvas.Draw(0, 0, picture_, Transparent);
}

// ---- TLabel

TLabel::TLabel(TWinControl* parent) : TControl(parent) {}

void TLabel::AdjustBounds() {
    const platform::TextMetrics m = MeasureText(scale(), Font, Caption);
    SetBounds(Left(), Top(), m.width, std::max(Height(), m.height));
}

void TLabel::Paint(TCanvas& canvas) {
    if (!Transparent) canvas.FillRect(ClientRect(), Color());
    canvas.TextOut(0, 0, Caption, Font);
}

// ---- TSpeedButton

TSpeedButton::TSpeedButton(TWinControl* parent) : TWinControl(parent) {}

void TSpeedButton::SetCaption(const std::string& caption) {
    caption_ = caption;
    Invalidate();
    AccessibleChanged();
}

namespace {

// Content is centred with the odd pixel before it, as the system's buttons do.
int centred(int outer, int inner) { return (outer - inner + 1) / 2; }

}  // namespace

// At rest a flat button draws only its glyph or caption over what lies behind.
// Held with the pointer inside it shows a sunken edge and the content shifted
// one pixel right and down; hovered while no window holds the capture, a
// raised edge; held with the pointer outside, neither.
void TSpeedButton::Paint(TCanvas& canvas) {
    const bool pressed = down_ && inside_;
    const bool raised = !Flat || (hot_ && !Application->captureForm());
    Rect edge = ClientRect();
    if (pressed)
        style::edge(canvas, edge, style::Edge::Lowered);
    else if (raised)
        style::edge(canvas, edge, style::Edge::Raised);
    const int shift = pressed ? 1 : 0;
    if (!Glyph.Empty())
        canvas.Draw(centred(Width(), Glyph.Width()) + shift, centred(Height(), Glyph.Height()) + shift, Glyph, true);
    if (!caption_.empty()) {
        const int x = centred(Width(), canvas.TextWidth(caption_, Font));
        const int y = centred(Height(), canvas.TextHeight(Font));
        canvas.TextOut(x + shift, y + shift, caption_, Font);
    }
    if (Focused()) style::focusFrame(canvas, {3, 3, Width() - 6, Height() - 6});
}

void TSpeedButton::KeyDown(platform::Key key, TShiftState, char) {
    if (key == platform::Key::Space) Click();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        down_ = true;
        inside_ = true;
        Invalidate();
    }
    TControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    if (down_) {
        const bool inside = ClientRect().contains({x, y});
        if (inside != inside_) {
            inside_ = inside;
            Invalidate();
        }
    }
    TControl::MouseMove(shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && down_) {
        down_ = false;
        Invalidate();
    }
    TControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::MouseEnter() {
    hot_ = true;
    Invalidate();
}

void TSpeedButton::MouseLeave() {
    hot_ = false;
    Invalidate();
}

void TSpeedButton::CaptureCancelled() {
    down_ = false;
    hot_ = false;
    Invalidate();
}

// ---- TBevel, TShape, TCGauge

TBevel::TBevel(TWinControl* parent) : TControl(parent) {}

void TBevel::Paint(TCanvas& canvas) {
    style::etchedLine(canvas, Width());
}

// A shape marks something (the magnifier's selected cell): clicks go through it.
TShape::TShape(TWinControl* parent) : TControl(parent) { MouseTransparent = true; }

void TShape::Paint(TCanvas& canvas) { canvas.FrameRect(ClientRect(), PenColor); }

TCGauge::TCGauge(TWinControl* parent) : TControl(parent) { color_ = colour::clBtnFace; }

void TCGauge::Paint(TCanvas& canvas) {
    canvas.FillRect(ClientRect(), Color());
    canvas.FrameRect(ClientRect(), ForeColor);
}

}  // namespace vcl
