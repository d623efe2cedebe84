// The operating-system seam. A backend (x11/, win32/, headless/) implements
// Platform; everything above it (vcl/) speaks only to this header and to
// accessibility.hpp. This file is the whole contract: a backend that keeps
// the rules written here, group by group, runs the program and passes its
// behaviour tests; headless/ is the reference that the tests pin down.
//
// Conventions for every group:
// - Positions and sizes are device pixels, screen or client coordinates as
//   named; Rect's right and bottom are exclusive.
// - Colours are 0x00RRGGBB, red in bits 16-23, the top byte unused.
// - Strings are UTF-8 both ways; a backend converts where its system wants
//   another encoding (X11 STRING and Latin-1 properties, Win32 UTF-16).
// - Ids are small numbers that the backend hands out; 0 names none. An id
//   that names nothing (any more) is ignored by every call.
// - Everything runs on one thread. The sink hears of input and of the
//   window manager from inside dispatch(); the calls that change what it
//   reports may tell it at once, before they return (activate and hiding
//   send focus events, showWindow may send Exposed, setCapture may report an
//   earlier capture's loss), and vcl/ takes either.
// - dispatch() may run nested: a handler that runs a modal loop calls it
//   again from inside an event or a tick; no event may be lost or handled
//   twice, and timers keep ticking inside.
//
// Adding a backend: a folder under platform/ with a library
// platform_NAME that implements Platform and the function createPlatform()
// at the end of this file; CMakeLists.txt at the top chooses the library by
// TINTARA_BACKEND (win32 on Windows, x11 elsewhere) and app/ links it. Start
// from headless/, which implements every entry without a system behind it,
// and list at the top of the backend's class what it implements and what it
// declines (the entries with a default below may be left alone).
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

// 32-bit pixels 0x00RRGGBB, rows top to bottom. Every form owns one. Its
// pixels are its own, or memory a backend lends it to paint straight into
// (lendPixels); a copy has pixels of its own.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;   // its own; empty while it paints into lent memory

    Surface() = default;
    Surface(const Surface& other) { *this = other; }
    Surface& operator=(const Surface& other) {
        if (this == &other) return *this;
        width = other.width;
        height = other.height;
        pixels.assign(other.data(), other.data() + other.held());
        lent_ = nullptr;
        return *this;
    }

    void resize(int w, int h) {
        width = w;
        height = h;
        lent_ = nullptr;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    }
    // From now on the pixels are in memory (width x height words), which
    // takes what the surface holds; null: in pixels of its own again.
    void paintInto(std::uint32_t* memory) {
        if (memory == lent_) return;
        if (memory) {
            std::copy_n(data(), held(), memory);
            pixels = {};
        } else {
            pixels.assign(lent_, lent_ + held());
        }
        lent_ = memory;
    }
    bool lent() const { return lent_ != nullptr; }
    std::uint32_t* data() { return lent_ ? lent_ : pixels.data(); }
    const std::uint32_t* data() const { return lent_ ? lent_ : pixels.data(); }
    // How many words data() holds.
    std::size_t held() const { return lent_ ? static_cast<std::size_t>(width) * height : pixels.size(); }
    std::uint32_t& at(int x, int y) { return data()[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return data()[static_cast<std::size_t>(y) * width + x]; }

private:
    std::uint32_t* lent_ = nullptr;
};

using WindowId = std::uint32_t;   // 0 names no window
using TimerId = std::uint32_t;    // 0 names no timer
using CursorId = std::uint32_t;   // 0 is the default arrow

enum class WindowKind {
    Tool,     // small caption with a close button only, fixed size
    Popup,    // borderless
    Dialog,   // modal box, transient for its owner
    Tooltip,  // borderless, above everything, never active, the pointer passes through it
    // A popup menu: borderless, above everything, never active, outside the
    // window manager's care, taking mouse input. Keys go to the active window
    // (vcl/ hands them on); setCapture on it brings it the presses outside,
    // and where the system gives it none (another program's window on
    // Win32), the active window loses the activation instead.
    Menu,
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

// What happens to a window, apart from the mouse and the keys.
struct WindowEvent {
    enum class Kind {
        FocusGained,
        FocusLost,
        // The user asks to close it (the close button, Alt+F4), even a
        // disabled one where the system sends it there.
        CloseRequested,
        CaptureLost,
        // area must be presented again. Once after every showWindow, for the
        // whole client area, where pixels presented before then are dropped
        // (X11); a backend that keeps what was presented and shows it by
        // itself sends none (Win32).
        Exposed,
        // Another program destroyed it (the program's own destroyWindow says nothing).
        Destroyed,
        // The window manager's frame turned out other than frameInsets said before.
        FrameChanged,
        // It is to be drawn at another dpi now (it moved to a monitor of
        // another scale, or the user changed the setting); area, when not
        // empty, is where the system would have the outer window go at that scale.
        DpiChanged,
    };
    WindowEvent(Kind what, WindowId of, Rect where = {}) : kind(what), window(of), area(where) {}
    Kind kind;
    WindowId window;
    Rect area;   // Exposed and DpiChanged only
};

// Where backends deliver everything that happens. Implemented once, in vcl/.
//
// Mouse. The target of an event is the window holding capture (setCapture),
// else the window the press in progress was made on where the system grabs
// the pointer for a press (X11's implicit grab; Win32 has none and vcl/
// captures what it needs), else the enabled window whose client area is
// under the pointer; a disabled window, a frame, a tooltip and another
// program's window get nothing. While captured or grabbed, client points may
// lie outside the window. Where the system grabs, a press on no window of
// ours belongs to another program until all buttons are up.
// A press on an inactive Tool or Dialog window activates it first (the
// system's click to focus); a click never activates a popup.
// Leave comes to the window that last had the pointer when the pointer is
// found elsewhere while nothing holds it, and when a grab or capture ends
// with the pointer outside that window; a window disabled under the pointer
// still gets its Leave.
// Keys go to the active window while it is enabled.
// Focus: activating a window sends FocusLost for the old one before
// FocusGained for the new; hiding the active window sends its FocusLost;
// destroyWindow on it may send FocusLost (Win32) or nothing.
// Capture lost: another program takes the pointer (a grab, a menu), or the
// window holding capture or grab is hidden or destroyed from outside; each
// window that held one hears it once, and the press in progress then belongs
// to the other party until all buttons are up. releaseCapture(), the last
// release report nothing; destroyWindow need not.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void onMouse(const MouseEvent& event) = 0;
    virtual void onKey(const KeyEvent& event) = 0;
    virtual void onWindow(const WindowEvent& event) = 0;
    // The screen readers' side that startAccessibility returned has gone (no
    // accessibility bus answered, or it went away): tell it nothing more.
    virtual void onAccessibilityEnded() {}
};

struct FontSpec {
    std::string face;      // a family by name ("Verdana"); empty: the system's font for dialogs
    int heightPx = 11;     // the em size in device pixels (not points, never negative)
    bool bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The colours of the desktop's scheme that the program paints with.
enum class SystemColour {
    ButtonFace,
    ButtonShadow,
    ButtonHighlight,
    DarkShadow,          // the outer shadow of a sunken or raised 3D edge
    Light,               // the inner light of a 3D edge
    Window,              // the background of text fields
    WindowText,
    Highlight,           // selected text's background
    HighlightText,
    ScrollBar,           // a scroll bar's track
    Menu,                // a popup menu's background
    MenuText,
    TooltipText,
    TooltipBackground,
};

// The colour dialog's 16 custom colours, 0x00RRGGBB; a cell the program has
// not set yet is 0xFFFFFFFF, which crosses both ways unchanged.
using CustomColours = std::array<std::uint32_t, 16>;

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
// (detail: the desktop's name), or does not answer. With AwaitsUser: the
// desktop asks whether the screen may be shared (a screencast's first use).
struct ScreenTrouble {
    enum class Cause { Unknown, RefusalKept, NoPicturesFolder, NoPortalBackend, PortalSilent, SharingAsked };
    Cause cause = Cause::Unknown;
    std::string detail;
    friend bool operator==(const ScreenTrouble&, const ScreenTrouble&) = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // ---- Event loop and timers.
    virtual void setSink(EventSink* sink) = 0;
    // Waits for at least one event or due tick and delivers what is pending:
    // a capture lost since the last call first (a failed setCapture), then
    // due ticks and events. Returns false once the display is gone and no
    // more events will come. May run nested (see the top of this file).
    virtual bool dispatch() = 0;
    // Ticks every intervalMs from inside dispatch(); an interval below 10 ms
    // may count as 10 ms (Win32 and headless raise it, the program asks
    // none so short). 0 when the system grants no timer. A tick may stop its
    // own timer or start others.
    virtual TimerId startTimer(unsigned intervalMs, std::function<void()> tick) = 0;
    virtual void stopTimer(TimerId timer) = 0;

    // ---- Windows. A new window is hidden, at a place of the system's
    // choosing until moveWindow, with its client area of spec.clientSize.
    // Stacking: windows without an owner stack the topmost ones above the
    // others, each band with the one raised last on top; a window is raised
    // when shown and when activated. An owned window (a dialog) stacks just
    // above its owner, whatever its own topmost flag, and activating it
    // raises the owner with it.
    virtual WindowId createWindow(const WindowSpec& spec) = 0;
    // Ends its capture. No Destroyed follows; FocusLost and
    // CaptureLost are owed to nobody, though a system may send them while
    // it destroys (Win32).
    virtual void destroyWindow(WindowId window) = 0;
    // Maps and raises; does not activate (the program calls activate). The
    // first Exposed after it says when presented pixels are seen.
    virtual void showWindow(WindowId window) = 0;
    // Deactivates it if active (FocusLost). vcl/ releases its capture
    // before it hides a window; a grab of the window that hiding ends is
    // reported by CaptureLost.
    virtual void hideWindow(WindowId window) = 0;
    virtual void moveWindow(WindowId window, Point outerTopLeft) = 0;
    // Keeps the presented pixels that still fit; the rest shows black until presented.
    virtual void setClientSize(WindowId window, Size size) = 0;
    // The frame around the client area as known now: the system's frame of
    // a Tool or Dialog window, none for Popup, Tooltip and Menu where the system
    // adds none. Where the window manager makes it known or changes it later,
    // FrameChanged follows.
    virtual Insets frameInsets(WindowId window) = 0;
    virtual Point clientOrigin(WindowId window) = 0;   // screen position of client (0, 0)
    virtual void setTopmost(WindowId window, bool topmost) = 0;
    // A disabled window gets no mouse or key input (a close request may still come).
    virtual void setEnabled(WindowId window, bool enabled) = 0;
    // Only a visible window can be active; popups, tooltips and menus never are.
    virtual void activate(WindowId window) = 0;
    virtual void setTitle(WindowId window, const std::string& title) = 0;
    // The name the desktop shows for the program's window group where it
    // names the program rather than a window (a taskbar button, the icon
    // name); the title where it is never set.
    virtual void setIconName(WindowId window, const std::string& name) = 0;
    // An even-odd polygon in window coordinates: the outer top-left is
    // (0, 0), frame included. A pixel belongs to the window when its centre
    // lies inside, so right and bottom edges are exclusive. An empty polygon
    // removes the region. Set while hidden, it holds from the next show.
    virtual void setRegion(WindowId window, const std::vector<Point>& evenOddPolygon) = 0;
    // Shows these areas of the surface (device pixels, clipped to the surface
    // and the window) in the window, all of one repaint at once. The surface
    // may change as soon as present returns. Before the first Exposed after
    // a show the pixels may be dropped (X11 drops them); the expose asks again.
    virtual void present(WindowId window, const Surface& surface, const std::vector<Rect>& areas) = 0;
    // Memory of size.width x size.height words that the window's surface may
    // paint straight into, which present() then shows without a copy (a
    // segment the display server reads); ready to be written when it returns
    // (the server has read what was presented before). Called before each
    // repaint; lent until a call with another size or the window's end, and
    // the same memory while the size stays. Null: none here.
    virtual std::uint32_t* lendPixels(WindowId /*window*/, Size /*size*/) { return nullptr; }
    // The dots per inch the window is to be drawn at (96: one device pixel a
    // unit); for window 0, the dpi a new window opens at. Everything else at
    // the seam is in device pixels, whatever the dpi.
    virtual int dpi(WindowId window) = 0;

    // ---- Pointer and cursors.
    // The window gets every mouse event until releaseCapture, wherever the
    // pointer is. Where the system refuses (another program grabs), the loss
    // is reported by CaptureLost from the next dispatch(), never from
    // inside this call; taking capture from another window of ours may
    // report that window's loss at once (Win32).
    virtual void setCapture(WindowId window) = 0;
    // Called only after setCapture. Ends the capture and, where the system
    // grabs for a press, the grab of the press in progress with it (as
    // XUngrabPointer does): the rest of the press goes to the window under
    // the pointer. Reports nothing.
    virtual void releaseCapture() = 0;
    virtual PointerResult cursorPos() = 0;
    // Moves the pointer there; false where no program may move it (a Wayland
    // compositor's pointer under Xwayland).
    virtual bool warpPointer(Point screen) = 0;
    // At the cursor size the system asks for, the hotspot scaled with it.
    virtual CursorId loadCursor(const std::string& resourceName) = 0;   // 0: not found
    // The shape for every window of the program. While capture or a grab
    // holds the pointer the shape set last stays; elsewhere a move may bring
    // back the arrow first (Win32 asks the window under the pointer on every
    // move), so vcl/ sets its shape again from the move's handler.
    virtual void setCursor(CursorId cursor) = 0;

    // ---- Screen and monitors.
    // Whether the screen can be read as a whole here: under a Wayland
    // compositor that hands out no pictures, only the program's own windows;
    // Nothing where the screen source asked for (TINTARA_SCREEN_SOURCE) cannot
    // start, whose reads then give NoPicture.
    enum class ScreenReach { Whole, OwnWindowsOnly, Nothing };
    // The user starts sampling: a source that works from a picture of the
    // desktop (a Wayland desktop's portal) asks for a new one now. Answers
    // how much of the screen the reads can see.
    virtual ScreenReach beginScreenReads() { return ScreenReach::Whole; }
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
    virtual Rect virtualDesktop() = 0;
    // The monitor the window lies on: the one holding most of it (Win32,
    // headless) or its centre (X11); off every monitor, the nearest one or
    // the whole desktop. For window 0, the primary monitor.
    virtual Rect monitorOf(WindowId window) = 0;
    // The part of the window's monitor that windows may use: the monitor less
    // the panels and docks the desktop keeps free; the monitor itself where
    // nothing says so.
    virtual Rect workArea(WindowId window) = 0;

    // ---- Clipboard: UTF-8 text, whichever encodings the system offers
    // other programs. False when the clipboard cannot be opened (another
    // program holds it for longer than a moment); the text is then as it was.
    virtual bool setClipboardText(WindowId owner, const std::string& text) = 0;
    // The clipboard's text, whoever put it there; empty when it holds none (or
    // its owner does not answer in time); nullopt when it cannot be opened.
    virtual std::optional<std::string> readClipboardText(WindowId owner) = 0;

    // ---- The look: system colours and text.
    // The desktop's current value of each colour, asked again at every
    // repaint (the user may change the scheme).
    virtual std::uint32_t systemColor(SystemColour colour) = 0;
    // Text, rasterised by the backend into a form's surface, clipped to clip;
    // the only pixels that may differ between backends. topLeft is the
    // top-left of the text's line box (ascent above the baseline).
    virtual TextMetrics measureText(const FontSpec& font, const std::string& text) = 0;
    virtual void drawText(Surface& surface, Rect clip, Point topLeft, const FontSpec& font,
                          const std::string& text, std::uint32_t rgb) = 0;

    // ---- Native dialogs, where the system has them; both are modal and run
    // their own loop, in which timers keep ticking. nullopt: none here, vcl/
    // uses its own form.
    // chooseColor: opens on colour; true on OK with colour and custom updated,
    // false on Cancel with both untouched.
    virtual std::optional<bool> chooseColor(WindowId owner, std::uint32_t& colour, CustomColours& custom) = 0;
    // messageBox: shows text as an error (the system's error symbol) with
    // one OK button and returns once it is closed; false when none here.
    virtual bool messageBox(WindowId owner, const std::string& text, const std::string& caption) = 0;

    // ---- Screen readers: where an assistive technology listens, the backend
    // publishes tree and returns where changes are to be told; null elsewhere,
    // at no cost. The tree outlives the backend's use of it. Readers' requests
    // reach the tree from the event loop (dispatch() or a native dialog's).
    virtual AccessibleEvents* startAccessibility(AccessibleTree&) { return nullptr; }

    // ---- The process.
    virtual std::string executablePath() = 0;
    // Every letter in lower case, by the system's case mapping.
    virtual std::string lowerCase(const std::string& text) = 0;
};

// The backend chosen by the build, on the named display (X11; empty: the
// default; other backends have one desktop only). Null with a message when it
// cannot start (no display, for example).
std::unique_ptr<Platform> createPlatform(const std::string& display, std::string& whyNot);

}  // namespace platform
