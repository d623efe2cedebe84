// The control tree. TControl is drawn on its parent's surface; TWinControl can
// hold children and take the keyboard focus. One dispatch point per input kind
// calls small virtual handlers; the form does hit-testing, capture and focus.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/accessibility.hpp"
#include "vcl/graphics.hpp"
#include "vcl/types.hpp"

namespace vcl {

class TWinControl;
class TForm;

class TControl : public TObject {
public:
    explicit TControl(TWinControl* parent);
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    std::string Name;
    int Tag = 0;
    // A control that only decorates lets the mouse through to what lies behind.
    bool MouseTransparent = false;
    // What a screen reader is told of it beyond its kind.
    TAccessibility Access;
    // Its tooltip tells what it is (its name, colour and access key) where
    // nothing written on it does.
    bool ShowHint = false;
    // Names the control for screen readers; unique for the run.
    platform::NodeId AccessibleId() const { return accessibleId_; }
    // What readers are told of it may have changed: its form is compared at
    // the end of the event. Called by every setter a description depends on.
    void AccessibleChanged() const;

    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.width; }
    int Height() const { return bounds_.height; }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    virtual void SetBounds(int left, int top, int width, int height);
    Rect BoundsRect() const { return bounds_; }
    Rect ClientRect() const { return {0, 0, bounds_.width, bounds_.height}; }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    TWinControl* Parent() const { return parent_; }
    TForm* Form() const;
    virtual bool IsWindowed() const { return false; }

    // Coordinates: this control's client area (units) against the screen
    // (device pixels) and the form (units). A screen pixel maps to the unit
    // it is drawn in.
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    Point originInForm() const;
    // The form's scale; 1 outside a form.
    Scale scale() const;
    // The form's scale changed: what depends on the size of text adjusts.
    virtual void ScaleChanged() {}

    void Invalidate();
    // Only part of the control, in its client coordinates.
    void InvalidatePart(Rect part);
    virtual void Paint(TCanvas& canvas);
    // Paints every pixel of its bounds: what lies beneath it need not be painted.
    virtual bool Opaque() const { return false; }

    TNotifyEvent OnClick;
    // What the access key and a reader's press do where that is no click
    // (the eyedropper's start by keyboard); without it they click.
    TNotifyEvent OnAccessPress;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    // A right press on the control, or its menu key (no position then), asks
    // for its menu: at MousePos (screen, device pixels), or below the control.
    std::function<void(TObject* Sender, std::optional<Point> MousePos)> OnContextPopup;

    // Input, called by the form in local coordinates.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    void AccessPress();
    // A right press and release, as the mouse gives them (a slot's take back).
    void RightPress();
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // The left release that ends a capture is followed by a click when inside;
    // a double click's second press gives none unless the control wants it.
    virtual bool ClicksOnDoublePress() const { return false; }
    // Capture ended without a release (error box, another program's grab).
    virtual void CaptureCancelled();

    bool MouseCapture() const;

protected:
    TColor color_ = colour::clBtnFace;

private:
    TWinControl* parent_;
    platform::NodeId accessibleId_;
    Rect bounds_;
    bool visible_ = true;
    bool enabled_ = true;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TWinControl* parent);
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }

    const std::vector<TControl*>& Controls() const { return children_; }
    void insertChild(TControl* child);
    void removeChild(TControl* child);

    // Keyboard focus.
    bool TabStop = false;
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void KeyDown(platform::Key key, TShiftState shift, char character);
    virtual void FocusChanged(bool /*focused*/) { Invalidate(); }

    // Children in front first: windowed ones, then the others, each front to back.
    TControl* ControlAt(Point local);

    void PaintTree(TCanvas& canvas);

private:
    void paintChildren(TCanvas& canvas, std::vector<TControl*>::const_iterator from, bool windowed);

    std::vector<TControl*> children_;   // back to front
};

}  // namespace vcl
