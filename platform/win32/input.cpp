// Win32 backend: the window procedure and the input it turns into seam events.
//
// Features: buttons, moves (signed client coordinates: negative while
// captured), WM_MOUSELEAVE through TrackMouseEvent, keys (WM_KEYDOWN and
// WM_SYSKEYDOWN), focus, WM_CLOSE as a close request, capture set and release,
// capture loss, WM_DPICHANGED, painting; a tooltip lets the pointer through.
//
// Quirks: WM_CAPTURECHANGED also follows our own ReleaseCapture and the
// system's own captures (menu mode after Alt), which are no loss;
// WM_CANCELMODE needs no case of its own, since DefWindowProc releases the
// capture and the WM_CAPTURECHANGED that follows reports it. System keys
// go on to DefWindowProc afterwards, so Alt+F4 still closes, but their
// characters do not when they are the program's access keys. Disabled windows
// get no input at all: EnableWindow sees to that.
#include "platform/win32/win32_platform.hpp"

#include <windowsx.h>

namespace platform::win32 {

namespace {

struct ButtonMessage {
    UINT message;
    MouseEvent::Action action;
    MouseButton button;
};

constexpr ButtonMessage kButtonMessages[] = {
    {WM_LBUTTONDOWN, MouseEvent::Action::Press, MouseButton::Left},
    {WM_LBUTTONUP, MouseEvent::Action::Release, MouseButton::Left},
    {WM_RBUTTONDOWN, MouseEvent::Action::Press, MouseButton::Right},
    {WM_RBUTTONUP, MouseEvent::Action::Release, MouseButton::Right},
    {WM_MBUTTONDOWN, MouseEvent::Action::Press, MouseButton::Middle},
    {WM_MBUTTONUP, MouseEvent::Action::Release, MouseButton::Middle},
};

bool isAccessCharacter(WPARAM character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9');
}

const ButtonMessage* buttonMessage(UINT message) {
    for (const ButtonMessage& b : kButtonMessages)
        if (b.message == message) return &b;
    return nullptr;
}

struct StateBit {
    WPARAM mouseKey;   // MK_* of a mouse message's wParam
    int virtualKey;    // the same as a key, for messages that carry no MK_* bits
    unsigned bit;
};

constexpr StateBit kStateBits[] = {
    {MK_SHIFT, VK_SHIFT, kShift},         {MK_CONTROL, VK_CONTROL, kCtrl},
    {MK_LBUTTON, VK_LBUTTON, kLeftHeld},  {MK_RBUTTON, VK_RBUTTON, kRightHeld},
    {MK_MBUTTON, VK_MBUTTON, kMiddleHeld},
};

bool keyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// Mouse messages carry the state after the event in wParam, except Alt.
unsigned mouseState(WPARAM wParam) {
    unsigned state = keyDown(VK_MENU) ? kAlt : 0u;
    for (const StateBit& s : kStateBits)
        if (wParam & s.mouseKey) state |= s.bit;
    return state;
}

unsigned keyboardState() {
    unsigned state = keyDown(VK_MENU) ? kAlt : 0u;
    for (const StateBit& s : kStateBits)
        if (keyDown(s.virtualKey)) state |= s.bit;
    return state;
}

struct NamedKey {
    WPARAM virtualKey;
    Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {VK_TAB, Key::Tab},     {VK_RETURN, Key::Enter},  {VK_ESCAPE, Key::Escape}, {VK_SPACE, Key::Space},
    {VK_LEFT, Key::Left},   {VK_RIGHT, Key::Right},   {VK_UP, Key::Up},         {VK_DOWN, Key::Down},
    {VK_HOME, Key::Home},   {VK_END, Key::End},       {VK_PRIOR, Key::PageUp},  {VK_NEXT, Key::PageDown},
};

// Letters and digits by their virtual key, whatever the layout or modifiers
// make of them as characters: Ctrl+C is 'c' with kCtrl.
char characterOf(WPARAM virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<char>('a' + (virtualKey - 'A'));
    if (virtualKey >= '0' && virtualKey <= '9') return static_cast<char>(virtualKey);
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return static_cast<char>('0' + (virtualKey - VK_NUMPAD0));
    return 0;
}

KeyEvent keyEventFor(WindowId window, WPARAM virtualKey) {
    KeyEvent event;
    event.window = window;
    event.modifiers = keyboardState() & (kShift | kCtrl | kAlt);
    if (const char c = characterOf(virtualKey)) {
        event.key = Key::Character;
        event.character = c;
        return event;
    }
    for (const NamedKey& k : kNamedKeys)
        if (k.virtualKey == virtualKey) event.key = k.key;
    return event;
}

MouseEvent mouseEventAt(const Win32Window& window, MouseEvent::Action action, Point client, unsigned state) {
    MouseEvent event;
    event.action = action;
    event.window = window.id;
    event.client = client;
    POINT screen{client.x, client.y};
    ClientToScreen(window.hwnd, &screen);
    event.screen = {screen.x, screen.y};
    event.state = state;
    event.timeMs = static_cast<std::uint32_t>(GetMessageTime());
    return event;
}

Point clientPointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

LRESULT CALLBACK Win32Platform::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window = static_cast<Win32Window*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        window->hwnd = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return window->platform->onWindowMessage(*window, message, wParam, lParam);
}

LRESULT Win32Platform::onWindowMessage(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (buttonMessage(message)) {
        onButton(window, message, wParam, lParam);
        return 0;
    }
    switch (message) {
    case WM_MOUSEMOVE:
        onMouseMove(window, wParam, lParam);
        return 0;
    case WM_MOUSELEAVE:
        onMouseLeave(window);
        return 0;
    case WM_KEYDOWN:
        onKeyDown(window, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        onKeyDown(window, wParam);
        break;
    case WM_SYSCHAR:
        // Alt and a letter or digit is an access key of the program's own.
        // DefWindowProc would look for it in the system menu (Mi&nimize takes
        // Alt+N) and keep the keyboard in menu mode.
        if (isAccessCharacter(wParam)) return 0;
        break;
    case WM_SETFOCUS:
        onFocus(window, true);
        return 0;
    case WM_KILLFOCUS:
        onFocus(window, false);
        return 0;
    case WM_CLOSE:
        onClose(window);
        return 0;
    case WM_CAPTURECHANGED:
        onCaptureChanged(window, reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_PAINT:
        onPaint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;   // every pixel comes from the presented DIB
    case WM_DPICHANGED:
        onDpiChanged(window, wParam, *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETOBJECT:
        if (const std::optional<LRESULT> answer = onGetObject(window, wParam, lParam)) return *answer;
        break;
    case WM_NCHITTEST:
        if (window.kind == WindowKind::Tooltip) return HTTRANSPARENT;   // the pointer reaches what lies below
        break;
    case WM_MOUSEACTIVATE:
        if (window.kind == WindowKind::Tooltip || window.kind == WindowKind::Menu) return MA_NOACTIVATE;
        break;
    default:
        break;
    }
    return DefWindowProcW(window.hwnd, message, wParam, lParam);
}

void Win32Platform::onButton(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const ButtonMessage& b = *buttonMessage(message);
    MouseEvent event = mouseEventAt(window, b.action, clientPointOf(lParam), mouseState(wParam));
    event.button = b.button;
    if (sink_) sink_->onMouse(event);
}

void Win32Platform::onMouseMove(Win32Window& window, WPARAM wParam, LPARAM lParam) {
    if (!window.trackingLeave) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window.hwnd, 0};
        window.trackingLeave = TrackMouseEvent(&track) != 0;
    }
    if (sink_) sink_->onMouse(mouseEventAt(window, MouseEvent::Action::Move, clientPointOf(lParam), mouseState(wParam)));
}

void Win32Platform::onMouseLeave(Win32Window& window) {
    window.trackingLeave = false;
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(window.hwnd, &p);
    if (sink_) sink_->onMouse(mouseEventAt(window, MouseEvent::Action::Leave, {p.x, p.y}, keyboardState()));
}

void Win32Platform::onKeyDown(Win32Window& window, WPARAM virtualKey) {
    if (sink_) sink_->onKey(keyEventFor(window.id, virtualKey));
}

void Win32Platform::onFocus(Win32Window& window, bool gained) {
    if (sink_) sink_->onWindow({gained ? WindowEvent::Kind::FocusGained : WindowEvent::Kind::FocusLost, window.id});
}

// The window stays: whoever owns it decides whether to destroy it.
void Win32Platform::onClose(Win32Window& window) {
    if (sink_) sink_->onWindow({WindowEvent::Kind::CloseRequested, window.id});
}

void Win32Platform::onCaptureChanged(Win32Window& window, HWND newOwner) {
    if (window.id != captureWindow_ || newOwner == window.hwnd) return;
    captureWindow_ = 0;
    if (sink_) sink_->onWindow({WindowEvent::Kind::CaptureLost, window.id});
}

// The message carries the new dpi (the same for x and y). The frame changed
// with it: until vcl/ lays the window out at the new scale, the client keeps
// its size.
void Win32Platform::onDpiChanged(Win32Window& window, WPARAM dpis, const RECT& suggested) {
    window.dpi = LOWORD(dpis);
    resizeToClient(window);
    setWindowIcons(window);
    if (sink_)
        sink_->onWindow({WindowEvent::Kind::DpiChanged, window.id,
                         {suggested.left, suggested.top, suggested.right - suggested.left,
                          suggested.bottom - suggested.top}});
}

void Win32Platform::setCapture(WindowId window) {
    HWND hwnd = handleOf(window);
    if (!hwnd) return;
    SetCapture(hwnd);   // a previous holder of ours reports its loss in here
    captureWindow_ = window;
}

void Win32Platform::releaseCapture() {
    captureWindow_ = 0;
    ReleaseCapture();
}

}  // namespace platform::win32
