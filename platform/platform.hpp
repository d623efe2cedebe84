// The operating-system seam. A backend (x11/, win32/, headless/) implements
// Platform; everything above it (vcl/) speaks only to this header. Backends
// push normalised input into one EventSink; vcl/ never polls for input.
// Strings crossing the seam are UTF-8; backends convert where the system
// wants 8-bit text (X11 STRING, Win32 CF_TEXT).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AccessibleTree;
class AccessibleEvents;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }    // exclusive
    int bottom() const { return top + height; }   // exclusive
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(Point p) const {
        return p.x >= left && p.y >= top && p.x < right() && p.y < bottom();
    }
    bool overlaps(Rect other) const {
        return !empty() && !other.empty() && left < other.right() && other.left < right() &&
               top < other.bottom() && other.top < bottom();
    }
    // The common part; when there is none, the empty rectangle {}.
    Rect intersection(Rect other) const {
        if (!overlaps(other)) return {};
        const int l = std::max(left, other.left);
        const int t = std::max(top, other.top);
        return {l, t, std::min(right(), other.right()) - l, std::min(bottom(), other.bottom()) - t};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect united(Rect other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        const int l = std::min(left, other.left);
        const int t = std::min(top, other.top);
        return {l, t, std::max(right(), other.right()) - l, std::max(bottom(), other.bottom()) - t};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Frame thickness around a window's client area, in pixels.
struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
};

// 32-bit pixels 0x00RRGGBB, rows top to bottom. Every form owns one.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    void resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

using WindowId = std::uint32_t;   // 0 names no window
using TimerId = std::uint32_t;    // 0 names no timer
using CursorId = std::uint32_t;   // 0 is the default arrow

enum class WindowKind {
    Tool,     // small caption with a close button only, fixed size
    Popup,    // borderless
    Dialog,   // modal box, transient for its owner
    Tooltip,  // borderless, above everything, never active, the pointer passes through it
};

struct WindowSpec {
    WindowKind kind = WindowKind::Tool;
    std::string title;
    Size clientSize;
    bool topmost = false;
    WindowId owner = 0;          // dialogs: the window they belong to
    std::string iconResource;    // resource name of the window's icon, if any
};

enum class MouseButton { Left, Right, Middle };

// Modifier keys and held buttons, as bits.
enum : unsigned {
    kShift = 1u << 0,
    kCtrl = 1u << 1,
    kAlt = 1u << 2,
    kLeftHeld = 1u << 3,
    kRightHeld = 1u << 4,
    kMiddleHeld = 1u << 5,
};

// The state bit of a held button.
constexpr unsigned heldBit(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return kLeftHeld;
        case MouseButton::Right: return kRightHeld;
        case MouseButton::Middle: return kMiddleHeld;
    }
    return 0;
}

struct MouseEvent {
    enum class Action { Press, Release, Move, Leave };
    Action action = Action::Move;
    WindowId window = 0;
    MouseButton button = MouseButton::Left;  // Press and Release only
    Point client;                            // may lie outside the client area while captured
    Point screen;
    unsigned state = 0;                      // modifiers and buttons held at the event, after it
    std::uint32_t timeMs = 0;                // for double-click detection in vcl/
};

enum class Key {
    Other,
    Tab,
    Enter,
    Escape,
    Space,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Character,   // a printable key; see KeyEvent::character
};

struct KeyEvent {
    WindowId window = 0;
    Key key = Key::Other;
    char character = 0;   // lower-case letter or digit for Key::Character
    unsigned modifiers = 0;
};

// Where backends deliver everything that happens. Implemented once, in vcl/.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void onMouse(const MouseEvent& event) = 0;
    virtual void onKey(const KeyEvent& event) = 0;
    virtual void onFocus(WindowId window, bool gained) = 0;
    virtual void onCloseRequest(WindowId window) = 0;
    virtual void onCaptureLost(WindowId window) = 0;
    virtual void onExpose(WindowId window, Rect area) = 0;
    // Another program destroyed the window (the program's own destroyWindow says nothing).
    virtual void onDestroyed(WindowId) {}
    // The window manager's frame turned out other than frameInsets said before.
    virtual void onFrameChanged(WindowId) {}
    // The window is to be drawn at another dpi now (it moved to a monitor of
    // another scale, or the user changed the setting). suggestedOuter, when
    // not empty, is where the system would have it go at that scale.
    virtual void onDpiChanged(WindowId, Rect /*suggestedOuter*/) {}
    // The screen readers' side that startAccessibility returned has gone (no
    // accessibility bus answered, or it went away): tell it nothing more.
    virtual void onAccessibilityEnded() {}
};

struct FontSpec {
    std::string face;      // "MS Sans Serif", "Verdana"
    int heightPx = 11;     // character height in pixels (the em size; -11 in a layout)
    bool bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct TextMetrics {
    int width = 0;
    int ascent = 0;
    int height = 0;
};

// A failed OS call: the system's error code (0 when it gave none) and its text.
struct OsError {
    int code = 0;
    std::string text;
};

struct PointerResult {
    bool ok = false;
    Point position;
    OsError error;
};

// Why the desktop handed out no picture of the screen: the user refused and
// the desktop keeps that answer; its portal has no folder of pictures to put
// the screenshot in (detail: that folder), has no backend for this desktop
// (detail: the desktop's name), or does not answer.
struct ScreenTrouble {
    enum class Cause { Unknown, RefusalKept, NoPicturesFolder, NoPortalBackend, PortalSilent };
    Cause cause = Cause::Unknown;
    std::string detail;
    friend bool operator==(const ScreenTrouble&, const ScreenTrouble&) = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Event loop: deliver events and due timer ticks to the sink.
    virtual void setSink(EventSink* sink) = 0;
    // Waits for at least one event or tick and dispatches what is pending.
    // Returns false once the display is gone and no more events will come.
    virtual bool dispatch() = 0;
    virtual std::uint32_t nowMs() = 0;

    // Timers: 0 when the system grants none.
    virtual TimerId startTimer(unsigned intervalMs, std::function<void()> tick) = 0;
    virtual void stopTimer(TimerId timer) = 0;

    // Windows.
    virtual WindowId createWindow(const WindowSpec& spec) = 0;
    virtual void destroyWindow(WindowId window) = 0;
    virtual void showWindow(WindowId window) = 0;
    virtual void hideWindow(WindowId window) = 0;
    virtual void moveWindow(WindowId window, Point outerTopLeft) = 0;
    virtual void setClientSize(WindowId window, Size size) = 0;
    virtual Insets frameInsets(WindowId window) = 0;
    virtual Point clientOrigin(WindowId window) = 0;   // screen position of client (0, 0)
    virtual void setTopmost(WindowId window, bool topmost) = 0;
    virtual void setEnabled(WindowId window, bool enabled) = 0;
    virtual void activate(WindowId window) = 0;
    virtual void setTitle(WindowId window, const std::string& title) = 0;
    virtual void setTaskbarName(WindowId window, const std::string& name) = 0;
    virtual void setRegion(WindowId window, const std::vector<Point>& evenOddPolygon) = 0;
    // Shows these areas of the surface (device pixels, clipped to the surface
    // and the window) in the window, all of one repaint at once. The surface
    // may change as soon as present returns.
    virtual void present(WindowId window, const Surface& surface, const std::vector<Rect>& areas) = 0;
    // The dots per inch the window is to be drawn at (96: one device pixel a
    // unit); for window 0, the dpi a new window opens at. Everything else at
    // the seam is in device pixels, whatever the dpi.
    virtual int dpi(WindowId window) = 0;

    // Pointer.
    virtual void setCapture(WindowId window) = 0;
    virtual void releaseCapture() = 0;
    virtual PointerResult cursorPos() = 0;
    // Moves the pointer there; false where no program may move it (a Wayland
    // compositor's pointer under Xwayland).
    virtual bool warpPointer(Point screen) = 0;
    // At the cursor size the system asks for, the hotspot scaled with it.
    virtual CursorId loadCursor(const std::string& resourceName) = 0;   // 0: not found
    virtual void setCursor(CursorId cursor) = 0;

    // Screen. The user starts sampling: a source that works from a picture of
    // the desktop (a Wayland desktop's portal) asks for a new one now.
    virtual void beginScreenReads() {}
    // Done: w*h pixels 0x00RRGGBB of the desktop at r, in screen coordinates,
    // written to out; what lies off every screen is black. Otherwise out is
    // untouched: NoPicture while there is none yet (an answer pending) or none
    // to be had; Denied or Failed once for a picture refused or lost, then
    // NoPicture until the next beginScreenReads(); AwaitsUser once when the
    // desktop asks the user (a permission dialog, which may take the pointer
    // away) before it hands out a picture, whose answer then counts for the
    // next beginScreenReads().
    enum class ScreenRead { Done, NoPicture, Denied, Failed, AwaitsUser };
    virtual ScreenRead readScreen(Rect r, std::uint32_t* out) = 0;
    // Why the last Denied or Failed read had no picture, where that is known.
    virtual ScreenTrouble screenTrouble() { return {}; }
    // Whether the screen can be read as a whole here: under a Wayland
    // compositor that hands out no pictures, only the program's own windows;
    // Nothing where the screen source asked for (TINTARA_SCREEN_SOURCE) cannot
    // start, whose reads then give NoPicture.
    enum class ScreenReach { Whole, OwnWindowsOnly, Nothing };
    virtual ScreenReach screenReach() { return ScreenReach::Whole; }
    virtual Rect virtualDesktop() = 0;
    virtual Rect primaryMonitor() = 0;
    virtual Rect monitorOf(WindowId window) = 0;
    // The part of the window's monitor that windows may use: the monitor less
    // the panels and docks the desktop keeps free; the monitor itself where
    // nothing says so.
    virtual Rect workArea(WindowId window) = 0;

    // System colours as 0x00BBGGRR; nullopt when the index names none.
    virtual std::optional<std::uint32_t> systemColor(int index) = 0;

    // Clipboard: 8-bit text. False when the clipboard cannot be opened.
    virtual bool setClipboardText(WindowId owner, const std::string& text) = 0;
    // The clipboard's text, whoever put it there; empty when it holds none (or
    // its owner does not answer in time); nullopt when it cannot be opened.
    virtual std::optional<std::string> readClipboardText(WindowId owner) = 0;

    // Text, rasterised by the backend into a form's surface, clipped to clip.
    virtual TextMetrics measureText(const FontSpec& font, const std::string& text) = 0;
    virtual void drawText(Surface& surface, Rect clip, Point topLeft, const FontSpec& font,
                          const std::string& text, std::uint32_t rgb) = 0;

    // Native dialogs, where the system has them. nullopt: none here, vcl/ uses its own form.
    // chooseColor: true on OK with colour and custom colours (0x00BBGGRR) updated.
    virtual std::optional<bool> chooseColor(WindowId owner, std::uint32_t& colour,
                                            std::array<std::uint32_t, 16>& custom) = 0;
    // messageBox: shows text with the stop icon and one OK button; false when none here.
    virtual bool messageBox(WindowId owner, const std::string& text, const std::string& caption) = 0;

    // Screen readers: where an assistive technology listens, the backend
    // publishes tree and returns where changes are to be told; null elsewhere,
    // at no cost. The tree outlives the backend's use of it.
    virtual AccessibleEvents* startAccessibility(AccessibleTree&) { return nullptr; }

    virtual std::string executablePath() = 0;
    // Every letter in lower case, by the system's case mapping.
    virtual std::string lowerCase(const std::string& text) = 0;
};

// The backend chosen by the build, on the named display (X11; empty: the
// default; other backends have one desktop only). Null with a message when it
// cannot start (no display, for example).
std::unique_ptr<Platform> createPlatform(const std::string& display, std::string& whyNot);

}  // namespace platform
