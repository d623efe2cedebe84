// Headless backend: the test's pointer, buttons and keys, turned into events
// for the sink with X11's grab rules; capture, activation and the window
// manager's close and focus.
#include <algorithm>

#include "platform/headless/headless.hpp"

namespace platform {

namespace {

// Keeps the point on the area's last row and column, since right() and bottom() are exclusive: in
// {0, 0, 100, 50}, (120, -3) becomes (99, 0).
Point clampTo(Rect area, Point p) {
    return {std::clamp(p.x, area.left, area.right() - 1),
            std::clamp(p.y, area.top, area.bottom() - 1)};
}

}  // namespace

void HeadlessPlatform::setSink(EventSink* sink) { sink_ = sink; }

// --- Delivery ---

WindowId HeadlessPlatform::pointerOwner() const {
    // Capture wins over the implicit grab; an id whose window is gone counts as no owner, because
    // find fails.
    if (find(capture_)) return capture_;
    if (find(grab_)) return grab_;
    return 0;
}

WindowId HeadlessPlatform::mouseTarget() const {
    if (const WindowId owner = pointerOwner()) return owner;
    // While another program owns the press, none of our windows hears the mouse, not even the one
    // under the pointer.
    return foreignPress_ ? 0 : windowAt(pointer_);
}

void HeadlessPlatform::sendMouse(MouseEvent::Action action, WindowId target, MouseButton button,
                                 unsigned modifiers) {
    // A target of 0 or a vanished window drops the event silently, so callers may pass a windowAt
    // result of 0 without checking it.
    if (!sink_ || !find(target)) return;
    const Point origin = clientOrigin(target);
    MouseEvent event;
    event.action = action;
    event.window = target;
    event.button = button;
    event.screen = pointer_;
    event.client = {pointer_.x - origin.x, pointer_.y - origin.y};
    // buttons_ is already updated by press and release, so state shows the buttons as they are
    // after the event.
    event.state = modifiers | buttons_;
    event.timeMs = nowMs();
    sink_->onMouse(event);
}

// --- Pointer ---

WindowId HeadlessPlatform::moveMouse(Point screen, unsigned modifiers) {
    pointer_ = clampTo(desktop_, screen);
    // A held pointer sends moves only to its owner, even off its client area; hover_ and Leave
    // stay untouched until the hold ends.
    if (const WindowId owner = pointerOwner()) {
        sendMouse(MouseEvent::Action::Move, owner, MouseButton::Left, modifiers);
        return owner;
    }
    if (foreignPress_) return 0;
    const WindowId under = windowAt(pointer_);
    if (hover_ != 0 && hover_ != under) {
        const WindowId left = hover_;
        // hover_ is cleared before Leave goes out, so a handler that moves the pointer again sees
        // no stale hover.
        hover_ = 0;
        sendMouse(MouseEvent::Action::Leave, left, MouseButton::Left, modifiers);
    }
    hover_ = under;
    // An unheld move brings back the default arrow, as setCursor's contract allows.
    cursor_ = 0;
    sendMouse(MouseEvent::Action::Move, under, MouseButton::Left, modifiers);
    return under;
}

WindowId HeadlessPlatform::press(MouseButton button, unsigned modifiers) {
    const unsigned bit = heldBit(button);
    // A second press of a button already held is ignored and reports 0.
    if (buttons_ & bit) return 0;
    // The bit is recorded even for another program's press, so its release is matched and ends
    // that press.
    buttons_ |= bit;
    if (foreignPress_) return 0;
    WindowId target = pointerOwner();
    if (target == 0) {
        target = windowAt(pointer_);
        if (target == 0) {
            foreignPress_ = true;
            return 0;
        }
        // The grab is set before activation, so focus handlers already see the press's window as
        // the pointer's owner; the Press itself comes after the focus events.
        grab_ = target;
        activateOnClick(target);
    }
    sendMouse(MouseEvent::Action::Press, target, button, modifiers);
    return target;
}

WindowId HeadlessPlatform::release(MouseButton button, unsigned modifiers) {
    const unsigned bit = heldBit(button);
    // A release of a button not held does nothing and reports 0.
    if (!(buttons_ & bit)) return 0;
    buttons_ &= ~bit;
    const WindowId target = mouseTarget();
    sendMouse(MouseEvent::Action::Release, target, button, modifiers);
    // Only the last button up ends the grab; with Left and Right held, releasing Left keeps the
    // grab.
    if (buttons_ == 0) endPress(modifiers);
    return target;
}

// The grab ends with the last button; like X11's LeaveNotify on ungrab, the
// window that had the pointer hears at once that it lies elsewhere now.
void HeadlessPlatform::endPress(unsigned modifiers) {
    // The grab's window, else the hovered one, is what may be told it lost the pointer.
    const WindowId previous = find(grab_) ? grab_ : hover_;
    grab_ = 0;
    foreignPress_ = false;
    if (pointerOwner() != 0) return;   // an explicit capture outlives the press
    const WindowId under = windowAt(pointer_);
    hover_ = under;
    if (previous != 0 && previous != under)
        sendMouse(MouseEvent::Action::Leave, previous, MouseButton::Left, modifiers);
}

WindowId HeadlessPlatform::click(Point screen, MouseButton button, unsigned modifiers) {
    moveMouse(screen, modifiers);
    const WindowId pressed = press(button, modifiers);
    // The release's target is discarded; the result names the window that took the press.
    release(button, modifiers);
    return pressed;
}

Point HeadlessPlatform::pointer() const { return pointer_; }

std::optional<WindowId> HeadlessPlatform::captureWindow() const {
    if (!find(capture_)) return std::nullopt;
    return capture_;
}

void HeadlessPlatform::setCapture(WindowId window) {
    // Unknown ids are ignored, and the earlier holder hears nothing of losing capture.
    if (find(window)) capture_ = window;
}

// Ends the implicit grab as well, as XUngrabPointer does; the window keeps
// the pointer until a move or the last release finds it elsewhere.
void HeadlessPlatform::releaseCapture() {
    // Making the held window the hovered one lets the next move that finds the pointer elsewhere
    // send it Leave.
    if (const WindowId held = pointerOwner()) hover_ = held;
    capture_ = 0;
    grab_ = 0;
}

// Ends capture and grab; the press in progress belongs to the other party.
void HeadlessPlatform::takePointer() {
    std::vector<WindowId> holders;
    // Deduplicated so that a window holding both capture and grab hears CaptureLost once.
    for (const WindowId holder : {capture_, grab_})
        if (find(holder) && std::find(holders.begin(), holders.end(), holder) == holders.end())
            holders.push_back(holder);
    capture_ = 0;
    grab_ = 0;
    // With buttons still down, the rest of the press belongs to the other program until all are
    // up.
    foreignPress_ = buttons_ != 0;
    if (!sink_) return;
    for (const WindowId holder : holders) sink_->onWindow({WindowEvent::Kind::CaptureLost, holder});
}

void HeadlessPlatform::stealCapture() {
    // Only an unheld hover gets Leave; the holders hear CaptureLost from takePointer instead.
    const WindowId hovered = pointerOwner() == 0 ? hover_ : 0;
    hover_ = 0;
    takePointer();
    sendMouse(MouseEvent::Action::Leave, hovered, MouseButton::Left, 0);
}

void HeadlessPlatform::failCursorPos(std::optional<OsError> error) {
    // nullopt makes cursorPos succeed again.
    cursorPosError_ = std::move(error);
}

PointerResult HeadlessPlatform::cursorPos() {
    if (cursorPosError_) {
        ++failedCursorReads_;
        return {false, {}, *cursorPosError_};
    }
    return {true, pointer_, {}};
}

int HeadlessPlatform::failedCursorReads() const { return failedCursorReads_; }

// As on X11, the pointer's new place comes as a move.
bool HeadlessPlatform::warpPointer(Point screen) {
    if (refuseWarps_) return false;
    ++pointerWarps_;
    // The warp reaches the sink as an ordinary move, with hover and Leave handled as for any move.
    moveMouse(screen);
    return true;
}

// --- Keys and the window manager ---

WindowId HeadlessPlatform::key(Key key, unsigned modifiers, char character) {
    const Window* target = find(active_);
    // A disabled active window gets no keys, and the call reports 0.
    if (!sink_ || !target || !target->state.enabled) return 0;
    KeyEvent event;
    event.window = active_;
    event.key = key;
    event.character = character;
    event.modifiers = modifiers;
    // Saved before delivery, because the handler may change active_.
    const WindowId receiver = active_;
    sink_->onKey(event);
    return receiver;
}

bool HeadlessPlatform::closeWindow(WindowId window) {
    if (!find(window)) return false;
    // Sent even to a disabled window, as the contract allows.
    if (sink_) sink_->onWindow({WindowEvent::Kind::CloseRequested, window});
    return true;
}

void HeadlessPlatform::destroyFromOutside(WindowId window) {
    Window* gone = find(window);
    if (!gone) return;
    // Only hidden; capture, grab and active state are left as they are.
    gone->state.visible = false;
    if (sink_) sink_->onWindow({WindowEvent::Kind::Destroyed, window});
}

bool HeadlessPlatform::focusWindow(WindowId window) {
    const Window* focused = find(window);
    // Hidden windows refuse focus, since only visible windows may be active.
    if (!focused || !focused->state.visible) return false;
    raise(window);
    setActive(window);
    return true;
}

void HeadlessPlatform::activateOnClick(WindowId window) {
    // Called only with a window found under the pointer, so find is not null here.
    const WindowKind kind = find(window)->state.spec.kind;
    // An already active window is not raised again either.
    if (kind == WindowKind::Popup || kind == WindowKind::Menu || active_ == window) return;
    raise(window);
    setActive(window);
}

// State first, then the events, so a handler sees the new active window.
void HeadlessPlatform::setActive(WindowId window) {
    if (active_ == window) return;
    const WindowId previous = active_;
    if (Window* old = find(previous)) old->state.active = false;
    active_ = window;
    if (Window* next = find(window)) next->state.active = true;
    if (!sink_) return;
    if (find(previous)) sink_->onWindow({WindowEvent::Kind::FocusLost, previous});
    // If a FocusLost handler activated another window, the stale FocusGained is skipped; window 0
    // just deactivates.
    if (window != 0 && active_ == window) sink_->onWindow({WindowEvent::Kind::FocusGained, window});
}

}  // namespace platform
