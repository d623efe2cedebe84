// The control tree: geometry, visibility, invalidation, the default mouse
// handlers that fire the layout's events, hit-testing and painting in z-order.
#include "vcl/controls.hpp"

#include <algorithm>
#include <iterator>

#include "vcl/accessible.hpp"
#include "vcl/application.hpp"
#include "vcl/forms.hpp"

namespace vcl {

namespace {
// Shared by every control in the run. Each constructor pre-increments it, so ids start one above
// kApplicationNode and no two controls get the same one.
platform::NodeId nextAccessibleId = platform::kApplicationNode;
}  // namespace

// A new child is appended to its parent's list, which makes it the frontmost of its siblings. It
// takes the parent's colour instead of the clBtnFace default.
TControl::TControl(TWinControl* parent) : parent_(parent), accessibleId_(++nextAccessibleId) {
    if (parent_) {
        parent_->insertChild(this);
        color_ = parent_->Color();
    }
}

TControl::~TControl() {
    // The form's capture, active control and remembered focus may still point at this control.
    // They are cleared before unlinking, so the form keeps no pointer to a destroyed control. The
    // form itself is skipped.
    if (TForm* form = Form(); form && form != this) {
        if (form->CaptureControl() == this) form->SetCaptureControl(nullptr);
        if (form->ActiveControl() == this) form->SetActiveControl(nullptr);
        form->ForgetFocusOf(this);
    }
    if (parent_) parent_->removeChild(this);
}

// Follows parent links to the root. The result is null when that root is not a TForm, for example
// a tree not yet placed on a form.
TForm* TControl::Form() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::AccessibleChanged() const {
    if (Application && Application->Accessibility()) Application->Accessibility()->changed(*this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    const Rect next{left, top, width, height};
    // An unchanged rectangle returns here with no repaint and no reader update.
    if (next == bounds_) return;
    // Both Invalidate calls read bounds_ through ClientRect and originInForm. The first marks the
    // old area and the second the new one, so whatever the control moves off is repainted too.
    Invalidate();
    bounds_ = next;
    Invalidate();
    AccessibleChanged();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Invalidate does not check visibility, so hiding still repaints the area the control leaves.
    Invalidate();
    AccessibleChanged();
}

void TControl::SetEnabled(bool enabled) {
    // Unlike the other setters there is no equality test, so every call repaints and notifies
    // readers.
    enabled_ = enabled;
    Invalidate();
    AccessibleChanged();
}

void TControl::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Invalidate();
    AccessibleChanged();
}

Point TControl::originInForm() const {
    Point p{0, 0};
    // The loop stops before the root, whose bounds place the form's window and not a position
    // inside it. Example: a button at (10,5) in a panel at (20,30) on the form gives (30,35).
    for (const TControl* c = this; c->parent_; c = c->parent_) {
        p.x += c->bounds_.left;
        p.y += c->bounds_.top;
    }
    return p;
}

Scale TControl::scale() const {
    const TForm* form = Form();
    return form ? form->scale() : Scale{};
}

Point TControl::ClientToScreen(Point p) const {
    const TForm* form = Form();
    const Point origin = form ? OS().clientOrigin(form->windowId()) : Point{};
    const Point inForm = originInForm();
    // The conversion runs form units, then the scale to device pixels, then the window's client
    // origin on screen. ScreenToClient undoes these steps in reverse order.
    const Point device = scale().toDevice(Point{p.x + inForm.x, p.y + inForm.y});
    return {device.x + origin.x, device.y + origin.y};
}

Point TControl::ScreenToClient(Point p) const {
    const TForm* form = Form();
    const Point origin = form ? OS().clientOrigin(form->windowId()) : Point{};
    const Point inForm = originInForm();
    const Point units = scale().toUnits(Point{p.x - origin.x, p.y - origin.y});
    return {units.x - inForm.x, units.y - inForm.y};
}

void TControl::Invalidate() { InvalidatePart(ClientRect()); }

void TControl::InvalidatePart(Rect part) {
    TForm* form = Form();
    if (!form) return;
    const Point o = originInForm();
    // part is in this control's client coordinates. It is shifted into form coordinates, and
    // nothing happens outside a form.
    form->InvalidateRect({o.x + part.left, o.y + part.top, part.width, part.height});
}

void TControl::Paint(TCanvas&) {}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::AccessPress() {
    if (OnAccessPress)
        OnAccessPress(this);
    else
        Click();
}

void TControl::RightPress() {
    // A synthetic right press at (0,0): ssRight is held on the down and nothing on the up. No
    // Click follows.
    MouseDown(TMouseButton::mbRight, TShiftState{ssRight}, 0, 0);
    MouseUp(TMouseButton::mbRight, TShiftState{}, 0, 0);
}

// Ending a capture without a release is treated as the release itself, so a
// drag never outlives the grab that carried it; no click follows.
void TControl::CaptureCancelled() { MouseUp(TMouseButton::mbLeft, TShiftState{}, 0, 0); }

bool TControl::MouseCapture() const {
    const TForm* form = Form();
    return form && form->CaptureControl() == this;
}

// ---- TWinControl

TWinControl::TWinControl(TWinControl* parent) : TControl(parent) {}
TWinControl::~TWinControl() = default;

void TWinControl::insertChild(TControl* child) { children_.push_back(child); }

void TWinControl::removeChild(TControl* child) {
    // Erase-remove drops every copy of the pointer, and does nothing if it is absent.
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

// Only where it can be seen: a control wholly outside its form's client area
// (the lower area of a collapsed window) takes no focus.
bool TWinControl::CanFocus() const {
    // Checks this control and every ancestor, so a hidden or disabled panel refuses focus to all
    // that it holds.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    const TForm* form = Form();
    const Point o = originInForm();
    // Without a form, or for the form itself, the test passes. Otherwise some part of the
    // control's form-relative rectangle must overlap the form's client rectangle.
    const bool inClientArea = !form || form == this || Rect{o.x, o.y, Width(), Height()}.overlaps(form->ClientRect());
    return TabStop && inClientArea;
}

bool TWinControl::Focused() const {
    const TForm* form = Form();
    return form && form->ActiveControl() == this;
}

void TWinControl::KeyDown(platform::Key, TShiftState, char) {}

TControl* TWinControl::ControlAt(Point local) {
    // Searches the children from front to back. A hit on a windowed child recurses with
    // coordinates relative to that child's top-left. Example: local (50,40) on a child at (30,20)
    // gives inner (20,20).
    auto hit = [&](bool windowed) -> TControl* {
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            TControl* c = *it;
            if (c->IsWindowed() != windowed || !c->Visible() || c->MouseTransparent ||
                !c->BoundsRect().contains(local))
                continue;
            const Point inner{local.x - c->Left(), local.y - c->Top()};
            if (windowed) return static_cast<TWinControl*>(c)->ControlAt(inner);
            return c;
        }
        return nullptr;
    };
    // Windowed children sit in front, so they are tried first, then the non-windowed ones. This
    // control answers when no child is hit.
    if (TControl* c = hit(true)) return c;
    if (TControl* c = hit(false)) return c;
    return this;
}

// Non-windowed children paint on the parent's surface first, windowed ones in front.
// Where an opaque child covers all of the clip (a repainted magnifier, thumb
// or text), what lies beneath it is not painted: the face and the children
// behind it (of a non-windowed cover, the non-windowed children behind it).
void TWinControl::PaintTree(TCanvas& canvas) {
    auto frontCover = [&](bool windowed) {
        // Finds the frontmost visible, opaque child of the given kind whose bounds cover the whole
        // clip.
        return std::find_if(children_.rbegin(), children_.rend(), [&](const TControl* c) {
            return c->IsWindowed() == windowed && c->Visible() && c->Opaque() && canvas.Covers(c->BoundsRect());
        });
    };
    if (const auto cover = frontCover(true); cover != children_.rend())
        return paintChildren(canvas, std::prev(cover.base()), true);
    if (const auto cover = frontCover(false); cover != children_.rend()) {
        // A non-windowed cover hides the face and the non-windowed children behind it. Windowed
        // children still paint afterwards.
        paintChildren(canvas, std::prev(cover.base()), false);
    } else {
        Paint(canvas);
        paintChildren(canvas, children_.begin(), false);
    }
    paintChildren(canvas, children_.begin(), true);
}

void TWinControl::paintChildren(TCanvas& canvas, std::vector<TControl*>::const_iterator from, bool windowed) {
    // Children are painted from from to the back of the list, which is back to front, so later
    // ones overdraw earlier ones. Each child gets a canvas clipped to its bounds, and children
    // with an empty clip are skipped.
    for (auto it = from; it != children_.end(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() != windowed || !c->Visible()) continue;
        TCanvas inner = canvas.forChild(c->BoundsRect());
        if (inner.ClipEmpty()) continue;
        if (windowed)
            static_cast<TWinControl*>(c)->PaintTree(inner);
        else
            c->Paint(inner);
    }
}

}  // namespace vcl
