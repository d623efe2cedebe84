// Forms: the native window, the dirty-rectangle repaint, and the input rules
// shared by every backend: left-button capture, clicks at the left release
// inside, double clicks (500 ms, 4 px), hover and tooltips, focus and the Tab
// cycle; a window that grows or changes its scale stays in its work area.
#include "vcl/forms.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "vcl/accessible.hpp"
#include "vcl/application.hpp"
#include "vcl/hints.hpp"
#include "vcl/system.hpp"

namespace vcl {

namespace {

constexpr std::uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;
// A sampled colour changes the magnifier, the swatch, the old and new thumb of
// each slider and, in the expanded window, the five texts: thirteen places
// apart, which together cover a fraction of the union of them.
constexpr std::size_t kMaxDirtyRects = 16;

platform::WindowKind kindOf(TBorderStyle border) {
    switch (border) {
        case TBorderStyle::bsToolWindow: return platform::WindowKind::Tool;
        case TBorderStyle::bsNone: return platform::WindowKind::Popup;
        case TBorderStyle::bsDialog: return platform::WindowKind::Dialog;
        case TBorderStyle::bsMenu: return platform::WindowKind::Menu;
    }
    return platform::WindowKind::Tool;
}

TMouseButton toVcl(platform::MouseButton b) {
    switch (b) {
        case platform::MouseButton::Left: return TMouseButton::mbLeft;
        case platform::MouseButton::Right: return TMouseButton::mbRight;
        case platform::MouseButton::Middle: return TMouseButton::mbMiddle;
    }
    return TMouseButton::mbLeft;
}

// The shift flags are the seam's bits; any other bit a backend sets is not one.
unsigned shiftBitsOf(unsigned platformState) {
    return platformState & (ssShift | ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle);
}

Point localTo(const TControl* c, Point client) {
    const Point o = c->originInForm();
    return {client.x - o.x, client.y - o.y};
}

constexpr unsigned kButtonsHeld = platform::kLeftHeld | platform::kRightHeld | platform::kMiddleHeld;

}  // namespace

Point PlacedInside(Rect outer, Rect area) {
    const int left = std::min(outer.left, area.right() - outer.width);
    const int top = std::min(outer.top, area.bottom() - outer.height);
    return {std::max(left, area.left), std::max(top, area.top)};
}

// The window opens at the scale of its owner (a dialog) or of where new
// windows open, and takes the scale of the place it opened on at once.
TForm::TForm(TBorderStyle border, int clientWidth, int clientHeight)
    : TWinControl(nullptr), border_(border) {
    TControl::SetBounds(0, 0, clientWidth, clientHeight);
    platform::WindowSpec spec;
    spec.kind = kindOf(border);
    if (border == TBorderStyle::bsToolWindow) spec.iconResource = "MAINICON";
    if (Application->MainForm()) spec.owner = Application->MainForm()->windowId();
    scale_ = ScaleOfNewForm();
    spec.clientSize = deviceClientSize();
    surface_.resize(spec.clientSize.width, spec.clientSize.height);
    window_ = os().createWindow(spec);
    Application->registerForm(this);
    adoptScale(Scale::fromDpi(os().dpi(window_)));
    InvalidateRect(ClientRect());
}

TForm::~TForm() {
    Application->Hints().Forget(*this);
    focus_ = nullptr;
    focusHistory_.clear();
    capture_ = nullptr;
    hover_ = nullptr;
    while (!owned_.empty()) owned_.pop_back();   // children before parents
    Application->unregisterForm(this);
    os().destroyWindow(window_);
}

platform::Platform& TForm::os() const { return OS(); }

TControl* TForm::FindComponent(const std::string& name) const {
    for (const auto& c : owned_)
        if (c->Name == name) return c.get();
    return nullptr;
}

std::vector<TControl*> TForm::Components() const {
    std::vector<TControl*> all;
    all.reserve(owned_.size());
    for (const auto& c : owned_) all.push_back(c.get());
    return all;
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    os().setTitle(window_, caption);
    AccessibleChanged();
}

void TForm::Announce(const std::string& text) {
    if (Application->Accessibility()) Application->Accessibility()->announce(*this, text);
}

void TForm::SetFormStyle(TFormStyle style) {
    style_ = style;
    os().setTopmost(window_, style == TFormStyle::fsStayOnTop);
}

Scale TForm::ScaleOfNewForm() {
    const TForm* main = Application->MainForm();
    return Scale::fromDpi(OS().dpi(main ? main->windowId() : 0));
}

platform::Size TForm::deviceClientSize() const { return {scale_.toDevice(Width()), scale_.toDevice(Height())}; }

void TForm::SetClientSize(int width, int height) {
    const bool grows = width > Width() || height > Height();
    TControl::SetBounds(0, 0, width, height);
    const platform::Size device = deviceClientSize();
    surface_.resize(device.width, device.height);
    os().setClientSize(window_, device);
    InvalidateRect(ClientRect());
    refocusIfStranded();
    if (grows) keepInWorkArea();
}

// Moves the window just enough that its frame lies inside the work area of its
// monitor, if it would leave it; otherwise it keeps its top-left corner.
void TForm::keepInWorkArea() {
    if (!showing_) return;
    const platform::Insets in = os().frameInsets(window_);
    const Point client = os().clientOrigin(window_);
    const platform::Size outer = OuterDeviceSize();
    const Rect frame{client.x - in.left, client.y - in.top, outer.width, outer.height};
    const Point inside = PlacedInside(frame, os().workArea(window_));
    if (inside != Point{frame.left, frame.top}) MoveTo(inside);
}

int TForm::OuterHeight() const {
    const platform::Insets in = os().frameInsets(window_);
    return Height() + frameUnits(in.top + in.bottom);
}

int TForm::OuterWidth() const {
    const platform::Insets in = os().frameInsets(window_);
    return Width() + frameUnits(in.left + in.right);
}

void TForm::SetOuterHeight(int height) {
    const platform::Insets in = os().frameInsets(window_);
    SetClientSize(Width(), std::max(0, height - frameUnits(in.top + in.bottom)));
}

platform::Size TForm::OuterDeviceSize() const {
    const platform::Insets in = os().frameInsets(window_);
    return {surface_.width + in.left + in.right, surface_.height + in.top + in.bottom};
}

// The controls keep their units; what measures text measures again, and the
// surface and the window take the new size in device pixels.
void TForm::adoptScale(Scale next) {
    if (next == scale_) return;
    scale_ = next;
    for (const auto& c : owned_) c->ScaleChanged();
    const platform::Size device = deviceClientSize();
    surface_.resize(device.width, device.height);
    os().setClientSize(window_, device);
    dirty_.clear();
    InvalidateRect(ClientRect());
}

void TForm::HandleDpiChanged(int dpi, Rect suggestedOuter) {
    const bool rescaled = Scale::fromDpi(dpi) != scale_;
    adoptScale(Scale::fromDpi(dpi));
    if (!suggestedOuter.empty() && (showing_ || placed_)) MoveTo({suggestedOuter.left, suggestedOuter.top});
    if (rescaled) keepInWorkArea();
}

void TForm::MoveTo(Point outerTopLeft) {
    os().moveWindow(window_, outerTopLeft);
    placed_ = true;
    placement_ = nullptr;
}

void TForm::PlaceBy(std::function<Point()> rule) {
    MoveTo(rule());
    placement_ = std::move(rule);
}

void TForm::HandleFrameChanged() {
    if (!placement_) return;
    const std::function<Point()> rule = std::move(placement_);
    MoveTo(rule());
}

// Centred on the primary monitor, never beyond its top-left corner. On one
// monitor that is the centre of the desktop; on several, the window does not
// straddle the seam between two of them.
void TForm::ShowWindow() {
    if (!placed_) {
        PlaceBy([this] {
            const Rect primary = os().monitorOf(0);
            const platform::Size outer = OuterDeviceSize();
            return Point{primary.left + std::max(0, (primary.width - outer.width) / 2),
                         primary.top + std::max(0, (primary.height - outer.height) / 2)};
        });
    }
    os().showWindow(window_);
    showing_ = true;
    AccessibleChanged();
    InvalidateRect(ClientRect());
    Flush();
}

void TForm::HideWindow() {
    if (!showing_) return;
    Application->Hints().Forget(*this);
    CancelCapture();
    os().hideWindow(window_);
    showing_ = false;
    AccessibleChanged();
}

Point TForm::DialogPosition(platform::Size outerDevice) const {
    const Rect mon = os().monitorOf(window_);
    return {mon.left + (mon.width - outerDevice.width) / 2, mon.top + (mon.height - outerDevice.height) / 3};
}

// When the box closes, the window that was active before it is active again,
// so the keyboard goes on where it was.
TModalResult TForm::ShowModal() {
    ModalResult = TModalResult::mrNone;
    TForm* previous = Application->ActiveForm();
    Application->BeginModal(this);
    modal_ = true;
    ShowWindow();
    os().activate(window_);
    while (ModalResult == TModalResult::mrNone && !Application->Terminated() && Application->DispatchOne()) {
    }
    HideWindow();
    modal_ = false;
    Application->EndModal(this);
    if (previous && previous != this && previous->Showing()) os().activate(previous->windowId());
    return ModalResult == TModalResult::mrNone ? TModalResult::mrCancel : ModalResult;
}

// ---- focus

std::vector<TWinControl*> TForm::TabOrder() const {
    std::vector<TWinControl*> order;
    for (const auto& c : owned_)
        if (auto* w = dynamic_cast<TWinControl*>(c.get()); w && w->CanFocus()) order.push_back(w);
    return order;
}

void TForm::SetActiveControl(TWinControl* control) {
    if (control == focus_) return;
    TWinControl* previous = focus_;
    focus_ = control;
    if (control) {
        std::erase(focusHistory_, control);
        focusHistory_.push_back(control);
    }
    AccessibleChanged();
    if (previous) previous->FocusChanged(false);
    if (focus_) focus_->FocusChanged(true);
}

void TForm::ForgetFocusOf(const TControl* control) { std::erase(focusHistory_, control); }

// A focus the window has shrunk away from goes back to where it was last that
// can still take it (in the main window, the slider last used); else the
// first stop of the Tab cycle.
void TForm::refocusIfStranded() {
    if (!focus_ || focus_->CanFocus()) return;
    const auto last = std::find_if(focusHistory_.rbegin(), focusHistory_.rend(),
                                   [](const TWinControl* c) { return c->CanFocus(); });
    if (last != focusHistory_.rend()) {
        SetActiveControl(*last);
        return;
    }
    const auto order = TabOrder();
    SetActiveControl(order.empty() ? nullptr : order.front());
}

void TForm::SelectNext(bool forward) {
    const auto order = TabOrder();
    if (order.empty()) return;
    auto it = std::find(order.begin(), order.end(), focus_);
    std::size_t index = 0;
    if (it == order.end()) {
        index = forward ? 0 : order.size() - 1;
    } else {
        const auto at = static_cast<std::size_t>(it - order.begin());
        index = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
    }
    SetActiveControl(order[index]);
}

// ---- capture

void TForm::SetCaptureControl(TControl* control) {
    capture_ = control;
    if (control && !explicitCapture_) {
        os().setCapture(window_);
        explicitCapture_ = true;
    } else if (!control && explicitCapture_) {
        explicitCapture_ = false;
        os().releaseCapture();
        Mouse->CaptureEnded();
    }
}

void TForm::CancelCapture() {
    TControl* holder = capture_;
    SetCaptureControl(nullptr);
    if (holder) holder->CaptureCancelled();
}

// The pointer now belongs to another program, so nothing of ours lies under it.
void TForm::HandleCaptureLost() {
    explicitCapture_ = false;
    Mouse->CaptureEnded();
    TControl* holder = capture_;
    capture_ = nullptr;
    if (holder) holder->CaptureCancelled();
    EndHover();
}

// ---- painting

void TForm::Paint(TCanvas& canvas) { canvas.FillRect(ClientRect(), Color()); }

// A few separate rectangles, so that changes far apart (the magnifier, the
// swatch, the sliders) repaint only themselves; overlapping ones merge, and
// past kMaxDirtyRects everything merges into one.
void TForm::InvalidateRect(Rect formRect) { invalidateDevice(scale_.toDevice(formRect)); }

void TForm::invalidateDevice(Rect area) {
    Rect r = area.intersection(surfaceRect());
    if (r.empty()) return;
    for (auto it = dirty_.begin(); it != dirty_.end();) {
        if (it->overlaps(r)) {
            r = r.united(*it);
            dirty_.erase(it);
            it = dirty_.begin();
        } else {
            ++it;
        }
    }
    dirty_.push_back(r);
    if (dirty_.size() > kMaxDirtyRects) {
        Rect all = dirty_.front();
        for (const Rect& d : dirty_) all = all.united(d);
        dirty_.assign(1, all);
    }
}

// Everything that changed since the last repaint is painted, then presented
// in one go; straight into the memory the window shows from, where the
// backend lends it to a window that has been shown (the lend also waits
// until the memory may be written).
void TForm::Flush() {
    const std::vector<Rect> areas = std::move(dirty_);
    dirty_.clear();
    if (areas.empty()) return;
    if (showing_ || surface_.lent()) surface_.paintInto(os().lendPixels(window_, {surface_.width, surface_.height}));
    {
        const SystemColoursOfOneRepaint colours;
        for (const Rect& area : areas) {
            TCanvas canvas(surface_, scale_, {0, 0}, area);
            PaintTree(canvas);
        }
    }
    if (showing_) os().present(window_, surface_, areas);
}

void TForm::HandleExpose(Rect area) {
    const Rect r = area.intersection(surfaceRect());
    if (!showing_ || r.empty()) return;
    os().present(window_, surface_, {r});
    exposed_ = true;
}

// ---- mouse

TControl* TForm::hitTest(Point client) {
    if (!ClientRect().contains(client)) return nullptr;
    return ControlAt(client);
}

TShiftState TForm::shiftOf(const platform::MouseEvent& event, bool doublePress) const {
    return TShiftState{shiftBitsOf(event.state) | (doublePress ? ssDouble : 0u)};
}

bool TForm::isDoublePress(const platform::MouseEvent& event) {
    const bool isDouble = lastPress_ && !lastPress_->used && lastPress_->button == event.button &&
                          event.timeMs - lastPress_->timeMs <= kDoubleClickMs &&
                          std::abs(event.screen.x - lastPress_->screen.x) <= scale_.pixelsOf(kDoubleClickDistance) &&
                          std::abs(event.screen.y - lastPress_->screen.y) <= scale_.pixelsOf(kDoubleClickDistance);
    lastPress_ = LastPress{event.button, event.screen, event.timeMs, isDouble};
    return isDouble;
}

void TForm::EndHover() {
    updateHover(nullptr);
    Application->Hints().PointerOver(nullptr);
}

void TForm::updateHover(TControl* under) {
    if (under == hover_) return;
    TControl* previous = hover_;
    hover_ = under;
    if (previous) previous->MouseLeave();
    if (hover_) hover_->MouseEnter();
}

// Controls see units: the client position is the unit its device pixel lies in.
void TForm::HandleMouse(const platform::MouseEvent& deviceEvent) {
    platform::MouseEvent event = deviceEvent;
    event.client = scale_.toUnits(deviceEvent.client);
    switch (event.action) {
        case platform::MouseEvent::Action::Press: press(event); break;
        case platform::MouseEvent::Action::Move: move(event); break;
        case platform::MouseEvent::Action::Release: release(event); break;
        case platform::MouseEvent::Action::Leave:
            if (!capture_) EndHover();
            break;
    }
}

void TForm::press(const platform::MouseEvent& event) {
    Application->Hints().Cancel();
    const bool doublePress = isDoublePress(event);
    TControl* target = capture_ ? capture_ : hitTest(event.client);
    if (!target) return;
    if (event.button == platform::MouseButton::Right && !capture_ && target->OnContextPopup)
        return target->OnContextPopup(target, event.screen);
    const bool left = event.button == platform::MouseButton::Left;
    if (left && !capture_) {
        updateHover(target);
        SetCaptureControl(target);
        clickPending_ = !doublePress || target->ClicksOnDoublePress();
        if (auto* w = dynamic_cast<TWinControl*>(target); w && w->CanFocus()) SetActiveControl(w);
    }
    const Point p = localTo(target, event.client);
    target->MouseDown(toVcl(event.button), shiftOf(event, doublePress), p.x, p.y);
}

void TForm::move(const platform::MouseEvent& event) {
    TControl* under = hitTest(event.client);
    if (!capture_) {
        RestoreArrowCursor();
        updateHover(under);
    }
    // No tips while the eyedropper samples or anything is dragged.
    if (capture_ || (event.state & kButtonsHeld))
        Application->Hints().Cancel();
    else
        Application->Hints().PointerOver(under, event.screen);
    TControl* target = capture_ ? capture_ : under;
    if (!target) return;
    const Point p = localTo(target, event.client);
    target->MouseMove(shiftOf(event, false), p.x, p.y);
}

void TForm::release(const platform::MouseEvent& event) {
    const bool left = event.button == platform::MouseButton::Left;
    TControl* target = capture_ ? capture_ : hitTest(event.client);
    if (!target) return;
    const Point p = localTo(target, event.client);
    bool click = false;
    if (left && capture_) {
        SetCaptureControl(nullptr);
        click = clickPending_ && target->ClientRect().contains(p);
        clickPending_ = false;
        updateHover(hitTest(event.client));
    }
    target->MouseUp(toVcl(event.button), shiftOf(event, false), p.x, p.y);
    // Last, so that a click that raises (a busy clipboard) finds the press
    // already ended: no button is left looking held down after the error box.
    if (click) target->Click();
}

// ---- keys, focus, close

// An access key (Alt and a letter or digit) presses its control wherever the
// focus is, so that it needs no place in the Tab cycle; with Shift, a colour
// slot gives its colour back instead. A menu key opens its control's menu.
bool TForm::pressAccessKey(const platform::KeyEvent& event) {
    const unsigned held = event.modifiers & (platform::kAlt | platform::kCtrl);
    if (event.key != platform::Key::Character || held != platform::kAlt) return false;
    if (TControl* owner = MenuKeyTarget(*this, event.character)) {
        owner->OnContextPopup(owner, std::nullopt);
        return true;
    }
    TControl* target = AccessKeyTarget(*this, event.character);
    if (!target) return false;
    if ((event.modifiers & platform::kShift) && target->Access.RightPressAction)
        target->RightPress();
    else
        target->AccessPress();
    return true;
}

void TForm::HandleKey(const platform::KeyEvent& event) {
    Application->Hints().Cancel();
    if (KeyPreview(event) || pressAccessKey(event) || shortCut(event)) return;
    const TShiftState shift{shiftBitsOf(event.modifiers)};
    Key key = event.key;
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (key == Key::Other) return;
    if (key == Key::Tab) {
        SelectNext((event.modifiers & platform::kShift) == 0);
        return;
    }
    if (!focus_) return;
    focus_->KeyDown(key, shift, event.character);
}

bool TForm::shortCut(const platform::KeyEvent& event) {
    if (!OnShortCut || event.key != platform::Key::Character || !(event.modifiers & platform::kCtrl)) return false;
    bool handled = false;
    OnShortCut(static_cast<char>(std::toupper(static_cast<unsigned char>(event.character))),
               TShiftState{shiftBitsOf(event.modifiers)}, handled);
    return handled;
}

// A disabled form is not told that it lost the focus: since the modal box
// disabled it, nobody could work in it.
void TForm::HandleFocus(bool gained) {
    if (gained && !focus_) SelectNext(true);
    if (focus_) focus_->Invalidate();
    if (!gained && Enabled()) HandleDeactivate();
}

void TForm::HandleDeactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

// Nothing is left to show or to close: the main form ends the program (which
// also ends any modal loop), another form its own modal loop.
void TForm::HandleDestroyed() {
    showing_ = false;
    CancelCapture();
    if (Application->MainForm() == this)
        Application->Terminate();
    else
        ModalResult = TModalResult::mrCancel;
}

void TForm::HandleClose() {
    if (OnClose) {
        OnClose(this);
        return;
    }
    if (Application->MainForm() == this)
        Application->Terminate();
    else
        ModalResult = TModalResult::mrCancel;
}

}  // namespace vcl
