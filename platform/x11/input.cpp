// X11 backend: input and window events, one small handler per event type,
// called through the dispatch table; pointer capture.
//
// Features: mouse buttons 1-3 (the wheel is ignored), motion, leave, keys with
// modifiers, focus, expose, WM_DELETE_WINDOW, a window destroyed by another
// client, disabled windows, capture with an active grab and its loss.
//
// Quirks: an X event's state field holds the buttons *before* the event; the
// seam wants them after it. A press's implicit grab ends with the last button,
// so capture is an explicit XGrabPointer that outlives the release. Our active
// grab cannot be taken by another client, but a keyboard grab (a window
// manager's task switcher) or unmapping the window ends the drag: both are
// reported as capture lost, like a cancel-mode on Windows.
#include "platform/x11/x11_platform.hpp"

#include <X11/Xutil.h>

#include <algorithm>
#include <string>

#include "platform/x11/keys.hpp"
#include "platform/x11/latin1.hpp"

namespace platform::x11 {
namespace {

constexpr unsigned kCaptureEventMask =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;

std::optional<MouseButton> buttonOf(unsigned xButton) {
    switch (xButton) {
        case Button1: return MouseButton::Left;
        case Button2: return MouseButton::Middle;
        case Button3: return MouseButton::Right;
        default: return std::nullopt;   // wheel and extra buttons
    }
}

}  // namespace

// The window an input event belongs to, or null when it is not ours or disabled.
X11Window* X11Platform::inputWindow(Window xid, WindowId& id) {
    id = idOf(xid);
    X11Window* w = find(id);
    return w && w->enabled && sink_ ? w : nullptr;
}

void X11Platform::onButton(XEvent& e) {
    const XButtonEvent& b = e.xbutton;
    lastEventTime_ = b.time;
    WindowId id = 0;
    const auto button = buttonOf(b.button);
    if (!button || !inputWindow(b.window, id)) return;
    const bool press = e.type == ButtonPress;
    unsigned state = modifiersOf(b.state) | buttonsOf(b.state);
    state = press ? state | heldBit(*button) : state & ~heldBit(*button);
    sink_->onMouse(MouseEvent{press ? MouseEvent::Action::Press : MouseEvent::Action::Release, id,
                              *button, {b.x, b.y}, {b.x_root, b.y_root}, state,
                              static_cast<std::uint32_t>(b.time)});
}

void X11Platform::onMotion(XEvent& e) {
    const XMotionEvent& m = e.xmotion;
    lastEventTime_ = m.time;
    WindowId id = 0;
    if (!inputWindow(m.window, id)) return;
    sink_->onMouse(MouseEvent{MouseEvent::Action::Move, id, MouseButton::Left, {m.x, m.y},
                              {m.x_root, m.y_root}, modifiersOf(m.state) | buttonsOf(m.state),
                              static_cast<std::uint32_t>(m.time)});
}

void X11Platform::onCrossing(XEvent& e) {
    const XCrossingEvent& c = e.xcrossing;
    lastEventTime_ = c.time;
    if (e.type != LeaveNotify) return;
    const WindowId leaving = idOf(c.window);
    // Our own grab is on the window the pointer is in, so a grab that takes the
    // pointer away from the capture window is someone else's.
    if (c.mode == NotifyGrab && captureWindow_ != 0 && leaving == captureWindow_) loseCapture();
    WindowId id = 0;
    if (!inputWindow(c.window, id)) return;
    sink_->onMouse(MouseEvent{MouseEvent::Action::Leave, id, MouseButton::Left, {c.x, c.y},
                              {c.x_root, c.y_root}, modifiersOf(c.state) | buttonsOf(c.state),
                              static_cast<std::uint32_t>(c.time)});
}

namespace {

// What a toolkit's bridge tells the readers of a key: the keysym and text
// with the modifiers applied; a key that types no visible character (Tab,
// Insert, space) by its keysym's name, which is how readers bind their keys.
ReaderKey readerKey(XKeyEvent& k) {
    char typed[32] = {};
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&k, typed, sizeof typed - 1, &keysym, nullptr);
    const std::string latin1(typed, static_cast<std::size_t>(std::max(length, 0)));
    const bool visible = length > 0 && (static_cast<unsigned char>(typed[0]) > 0x20 &&
                                        static_cast<unsigned char>(typed[0]) != 0x7F);
    const char* name = XKeysymToString(keysym);
    ReaderKey key;
    key.press = k.type == KeyPress;
    key.keysym = static_cast<std::uint32_t>(keysym);
    key.keycode = k.keycode;
    key.modifiers = k.state & 0xFFFF;
    key.timeMs = static_cast<std::uint32_t>(k.time);
    key.typesText = visible && !(k.state & ControlMask);
    key.text = visible ? latin1ToUtf8(latin1) : std::string(name ? name : "");
    return key;
}

}  // namespace

// Every key goes to the screen readers first, where they listen: a key they
// consume goes no further, and the others follow in the order they came.
void X11Platform::onKey(XEvent& e) {
    XKeyEvent& k = e.xkey;
    lastEventTime_ = k.time;
    WindowId id = 0;
    if (!inputWindow(k.window, id)) return;
    const std::uint64_t ticket = accessibility_ ? accessibility_->offerKey(readerKey(k)) : 0;
    if (ticket == 0 && heldKeys_.empty()) {
        deliverKey(k);
        return;
    }
    heldKeys_.push_back({ticket, k});
}

// Taken off the queue before it is delivered: a key that opens a modal box
// runs a nested loop, which delivers the keys after it.
void X11Platform::releaseDecidedKeys() {
    while (!heldKeys_.empty()) {
        const std::uint64_t ticket = heldKeys_.front().ticket;
        const KeyDecision decision =
            ticket && accessibility_ ? accessibility_->keyDecision(ticket) : KeyDecision::Passed;
        if (decision == KeyDecision::Waiting) return;
        XKeyEvent k = heldKeys_.front().event;
        heldKeys_.pop_front();
        if (decision == KeyDecision::Passed) deliverKey(k);
    }
}

// The program itself sees presses only; the window may have gone or been
// disabled while a reader decided.
void X11Platform::deliverKey(XKeyEvent& k) {
    WindowId id = 0;
    if (k.type != KeyPress || !inputWindow(k.window, id)) return;
    KeyEvent key = translateKey(XLookupKeysym(&k, 0), k.state);
    key.window = id;
    sink_->onKey(key);
}

void X11Platform::onFocusChange(XEvent& e) {
    const XFocusChangeEvent& f = e.xfocus;
    const WindowId id = idOf(f.window);
    if (id == 0) return;
    if (f.type == FocusOut && f.mode == NotifyGrab && captureWindow_ != 0) loseCapture();
    // Keyboard grabs and pointer-root focus move no real focus.
    if (f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
    if (f.detail == NotifyPointer || f.detail == NotifyPointerRoot || f.detail == NotifyDetailNone) return;
    if (sink_) sink_->onWindow({f.type == FocusIn ? WindowEvent::Kind::FocusGained : WindowEvent::Kind::FocusLost, id});
}

void X11Platform::onExposeEvent(XEvent& e) {
    const XExposeEvent& x = e.xexpose;
    const WindowId id = idOf(x.window);
    if (X11Window* w = find(id)) w->exposed = true;
    if (id != 0 && sink_) sink_->onWindow({WindowEvent::Kind::Exposed, id, Rect{x.x, x.y, x.width, x.height}});
}

void X11Platform::onClientMessage(XEvent& e) {
    const XClientMessageEvent& m = e.xclient;
    if (m.message_type != atoms_.WM_PROTOCOLS || m.format != 32) return;
    if (static_cast<Atom>(m.data.l[0]) != atoms_.WM_DELETE_WINDOW) return;
    WindowId id = 0;
    // A disabled window cannot be closed, as a window under a modal box cannot.
    if (inputWindow(m.window, id)) sink_->onWindow({WindowEvent::Kind::CloseRequested, id});
}

void X11Platform::onUnmap(XEvent& e) {
    if (captureWindow_ != 0 && idOf(e.xunmap.window) == captureWindow_) loseCapture();
}

// Our own windows are forgotten before they are destroyed, so a window still
// known here was destroyed by another client (xdotool windowclose, xkill -id).
// The only other window we listen to is the window manager's check window.
void X11Platform::onDestroy(XEvent& e) {
    if (isWindowManagerCheck(e.xdestroywindow.window)) return followWindowManager();
    const WindowId id = idOf(e.xdestroywindow.window);
    if (id == 0) return;
    windows_[id].mapped = false;
    if (captureWindow_ == id) loseCapture();
    if (sink_) sink_->onWindow({WindowEvent::Kind::Destroyed, id});
}

void X11Platform::loseCapture() {
    const WindowId lost = captureWindow_;
    if (lost == 0) return;
    captureWindow_ = 0;
    XUngrabPointer(display_, CurrentTime);
    if (sink_) sink_->onWindow({WindowEvent::Kind::CaptureLost, lost});
}

void X11Platform::setCapture(WindowId window) {
    X11Window* w = find(window);
    if (!w) return;
    captureWindow_ = window;
    const int result = XGrabPointer(display_, w->xid, False, kCaptureEventMask, GrabModeAsync,
                                    GrabModeAsync, None, currentCursor_, CurrentTime);
    // Reported from the next dispatch(), not from inside the caller's own call.
    captureLostPending_ = result != GrabSuccess;
}

void X11Platform::releaseCapture() {
    if (captureWindow_ == 0) return;
    captureWindow_ = 0;
    captureLostPending_ = false;
    XUngrabPointer(display_, CurrentTime);
}

}  // namespace platform::x11
