// The headless backend: a complete Platform held in memory, which the
// behaviour tests drive as a user would. It has an in-memory desktop image
// that tests paint, on which the program's visible windows are composited; a
// pointer, buttons and keys driven by the test, with X11's implicit-grab rule;
// a virtual clock whose advance() fires due timers; a clipboard that can be
// busy; scripted colour-dialog answers; recorded message boxes; a classic
// system-colour table; FreeType text as on X11. No threads, no sleeping: every
// event reaches the sink synchronously, inside the test call that caused it.
//
// It keeps the contract of platform/platform.hpp, and where that leaves a
// choice to the system it chooses as follows:
// - Frame insets are fixed per kind: Tool {3, 21, 3, 3}, Dialog {3, 22, 3, 3},
//   Popup, Tooltip and Menu none; FrameChanged never comes. A new window's outer
//   top-left is the desktop's top-left.
// - showWindow sends Exposed for the whole client area at once, as the X
//   server does after mapping; pixels are retained, so no other exposes come.
//   destroyWindow on the active window sends no FocusLost.
// - The pointer starts at the desktop's centre and is kept inside it. A press
//   grabs the pointer as X11's implicit grab does; a press that lands on no
//   window belongs to another program. stealCapture() is another program
//   taking the pointer.
// - Cursor shape: while nothing grabs the pointer, every move first brings
//   back the arrow (0), as Win32 does; a setCursor in the Move handler wins.
// - monitorOf is the monitor holding most of the window, else the first.
//   Work areas: each monitor's is the monitor itself until the test sets one.
// - Scale: every window is drawn at one dpi, 96 until the test sets another;
//   the cursor's size follows it (32 pixels at 96 dpi, in proportion). The
//   pointer can be warped unless the test refuses it, as Xwayland does.
// - Clock: nowMs() starts at kStartMs. Timers fire only inside advance(), each
//   due tick in deadline order (ties in start order), with nowMs() equal to its
//   deadline. Intervals below 10 ms count as 10 ms, as on Win32.
//
// Implements every entry; declines the native dialogs unless the test queues
// a colour answer or keeps the native message box, and startAccessibility
// unless the test sets a listener.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.hpp"
#include "platform/cursors/cursor_set.hpp"
#include "platform/freetype/text.hpp"
#include "platform/platform.hpp"
#include "resources/codec.hpp"

namespace platform {

class HeadlessPlatform : public Platform {
public:
    static constexpr Rect kDefaultDesktop{0, 0, 1280, 1024};
    static constexpr std::uint32_t kWallpaper = 0x00808080;     // mid grey, 0x00RRGGBB
    static constexpr std::uint32_t kFrameColour = 0x00C0C0C0;   // every frame, flat
    // The clock's start, so that a first click is no double click.
    static constexpr std::uint32_t kStartMs = 1000;
    static constexpr unsigned kMinTimerMs = 10;

    // Everything the program has told the system about one window.
    struct WindowState {
        WindowSpec spec;   // as created
        bool visible = false;
        Point outerTopLeft;
        Size clientSize;
        bool topmost = false;
        bool enabled = true;
        bool active = false;
        std::string title;
        std::string iconName;     // empty: the system shows the title
        std::vector<Point> region;   // empty: no region
        Surface presented;           // client-sized; black until presented
        int presentCount = 0;
        std::vector<Rect> lastPresent;   // the areas the last present was given
    };

    struct ColorDialogCall {
        WindowId owner = 0;
        std::uint32_t initial = 0;   // 0x00RRGGBB
        CustomColours custom{};      // as passed in
    };

    struct MessageBoxCall {
        WindowId owner = 0;
        std::string text;
        std::string caption;
    };

    // monitors: the screens inside the desktop, the first one primary; none
    // given means one monitor covering the desktop.
    explicit HeadlessPlatform(Rect desktop = kDefaultDesktop, std::vector<Rect> monitors = {});
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // --- Test API: desktop and windows ---

    // The wallpaper, desktop-sized: pixel (0, 0) lies at the desktop's top-left.
    Surface& desktop();
    // The composited desktop as it shows, whatever readScreen would answer:
    // the whole of it, or w*h pixels at r.
    Surface screenshot();
    void screenshotOf(Rect r, std::uint32_t* out) const;
    // A desktop that hands out pictures on request: from the next
    // beginScreenReads() on, reads answer NoPicture until answerScreenReads()
    // tells how the request ended (Done: the reads see the desktop again),
    // and why where it failed.
    void pictureOnRequest(bool onRequest);
    void answerScreenReads(ScreenRead answer, ScreenTrouble trouble = {});
    int screenReadRequests() const { return screenReadRequests_; }
    // Null when no such window exists (never created or destroyed).
    const WindowState* window(WindowId window) const;
    // The window's frame, client area included, on the desktop; empty when no such window.
    Rect outerRect(WindowId window) const;
    std::vector<WindowId> windows() const;   // living windows, in creation order
    std::optional<WindowId> activeWindow() const;

    // --- Test API: pointer. Each returns the window the event went to, 0 for none. ---

    WindowId moveMouse(Point screen, unsigned modifiers = 0);
    WindowId press(MouseButton button, unsigned modifiers = 0);
    WindowId release(MouseButton button, unsigned modifiers = 0);
    // Move, press and release; returns the window the press went to.
    WindowId click(Point screen, MouseButton button = MouseButton::Left, unsigned modifiers = 0);
    Point pointer() const;
    std::optional<WindowId> captureWindow() const;   // explicit capture only
    // Another program takes the pointer (see "Losing the pointer" above).
    void stealCapture();
    // While set, cursorPos() fails with this error.
    void failCursorPos(std::optional<OsError> error);
    int failedCursorReads() const;   // cursorPos calls failed so far

    // The work area of each monitor, in the order of the monitors; an empty
    // or missing one is the monitor itself.
    void setWorkAreas(std::vector<Rect> areas);

    // --- Test API: scale ---

    // The dpi every window is drawn at from now on; each living window hears
    // of a change (DpiChanged, nothing suggested).
    void setDpi(int dpi);
    // While set, warpPointer moves nothing and returns false.
    void refusePointerWarps(bool refuse);
    int pointerWarps() const { return pointerWarps_; }   // warps done so far

    // --- Test API: keys and the window manager ---

    // A key to the active window, if it is enabled; returns it, or 0.
    WindowId key(Key key, unsigned modifiers = 0, char character = 0);
    // The close button: CloseRequested, even to a disabled window (as an X11
    // window manager sends it). False when the window does not exist.
    bool closeWindow(WindowId window);
    // Another program destroys the window: it vanishes, and Destroyed follows.
    void destroyFromOutside(WindowId window);
    // The user focuses a visible window: raised and activated. False otherwise.
    bool focusWindow(WindowId window);

    // --- Test API: clock and event loop ---

    std::uint32_t nowMs() const;   // the virtual clock's time
    void advance(std::uint32_t ms);
    void refuseTimers(bool refuse);   // startTimer returns 0 while set
    int refusedTimers() const;        // startTimer calls refused so far
    int refusedTimers(unsigned intervalMs) const;   // of those, the ones asked at that interval
    std::size_t activeTimerCount() const;
    // One call of the driver per dispatch(); its result is dispatch()'s. Nested
    // modal loops call it again from inside a step. No driver: dispatch() is false.
    void setModalDriver(std::function<bool()> driver);

    // --- Test API: clipboard ---

    // While busy, setClipboardText and readClipboardText fail and leave the
    // text as it was.
    void setClipboardBusy(bool busy);
    // Another program copies text.
    void putClipboardText(std::string text);
    const std::string& clipboardText() const;
    int clipboardWrites() const;   // successful writes
    int refusedClipboardWrites() const;   // writes refused while busy

    // --- Test API: native dialogs ---

    // The next chooseColor call takes this answer: a colour is OK with that
    // colour (and these custom colours, if given); nullopt is Cancel. With no
    // answer queued chooseColor returns nullopt: there is no native dialog.
    void queueColorAnswer(std::optional<std::uint32_t> chosen, std::optional<CustomColours> customAfter = {});
    const std::vector<ColorDialogCall>& colorDialogCalls() const;   // every call
    // True (default): messageBox shows a native box (it returns true). False:
    // there is none and the program shows its own form.
    void setNativeMessageBox(bool native);
    const std::vector<MessageBoxCall>& messageBoxes() const;   // every call

    // --- Test API: screen readers ---

    // With a listener, startAccessibility hands it the tree's changes, as a
    // backend that found a reader listening would; without one it declines.
    void setAccessibilityListener(AccessibleEvents* events);
    AccessibleTree* accessibleTree() const;   // the tree offered last, if taken
    // The listener goes, as a backend's does whose accessibility bus went away.
    void endAccessibility();

    // --- Test API: system colours ---

    // The classic scheme until the test sets another value (0x00RRGGBB).
    void setSystemColor(SystemColour colour, std::uint32_t rgb);

    // --- Test API: cursors and executable ---

    void failCursorLoad(bool fail);   // loadCursor returns 0 while set
    CursorId currentCursor() const;
    std::size_t loadedCursorCount() const;   // distinct cursors loaded so far
    std::string cursorName(CursorId cursor) const;   // empty for the arrow and unknown ids
    // The decoded first image of a loaded cursor (with its hotspot); null otherwise.
    const resources::Image* cursorImage(CursorId cursor) const;
    void setExecutablePath(std::string path);   // default "/usr/bin/tintara"

    // --- Platform ---

    void setSink(EventSink* sink) override;
    bool dispatch() override;
    TimerId startTimer(unsigned intervalMs, std::function<void()> tick) override;
    void stopTimer(TimerId timer) override;

    WindowId createWindow(const WindowSpec& spec) override;
    void destroyWindow(WindowId window) override;
    void showWindow(WindowId window) override;
    void hideWindow(WindowId window) override;
    void moveWindow(WindowId window, Point outerTopLeft) override;
    void setClientSize(WindowId window, Size size) override;
    Insets frameInsets(WindowId window) override;
    Point clientOrigin(WindowId window) override;
    void setTopmost(WindowId window, bool topmost) override;
    void setEnabled(WindowId window, bool enabled) override;
    void activate(WindowId window) override;
    void setTitle(WindowId window, const std::string& title) override;
    void setIconName(WindowId window, const std::string& name) override;
    void setRegion(WindowId window, const std::vector<Point>& evenOddPolygon) override;
    void present(WindowId window, const Surface& surface, const std::vector<Rect>& areas) override;
    int dpi(WindowId window) override;

    void setCapture(WindowId window) override;
    void releaseCapture() override;
    PointerResult cursorPos() override;
    bool warpPointer(Point screen) override;
    CursorId loadCursor(const std::string& resourceName) override;
    void setCursor(CursorId cursor) override;

    ScreenReach beginScreenReads() override;
    ScreenRead readScreen(Rect r, std::uint32_t* out) override;
    ScreenTrouble screenTrouble() override;
    Rect virtualDesktop() override;
    Rect monitorOf(WindowId window) override;
    Rect workArea(WindowId window) override;

    std::uint32_t systemColor(SystemColour colour) override;
    bool setClipboardText(WindowId owner, const std::string& text) override;
    std::optional<std::string> readClipboardText(WindowId owner) override;

    TextMetrics measureText(const FontSpec& font, const std::string& text) override;
    void drawText(Surface& surface, Rect clip, Point topLeft, const FontSpec& font,
                  const std::string& text, std::uint32_t rgb) override;

    std::optional<bool> chooseColor(WindowId owner, std::uint32_t& colour, CustomColours& custom) override;
    bool messageBox(WindowId owner, const std::string& text, const std::string& caption) override;

    AccessibleEvents* startAccessibility(AccessibleTree& tree) override;
    std::string executablePath() override;
    std::string lowerCase(const std::string& text) override;

private:
    struct Window {
        WindowState state;
        std::uint64_t raisedAt = 0;   // stacking among siblings: later is higher
    };
    struct Timer {
        unsigned intervalMs = 0;
        std::uint64_t dueMs = 0;
        std::shared_ptr<const std::function<void()>> tick;   // kept alive while it runs
    };
    struct ColorAnswer {
        std::optional<std::uint32_t> chosen;
        std::optional<CustomColours> customAfter;
    };
    static Insets frameInsetsOf(WindowKind kind);
    Window* find(WindowId window);
    const Window* find(WindowId window) const;

    // Stacking and compositing (screen.cpp).
    WindowId ownerOf(WindowId window) const;
    void raise(WindowId window);
    void appendStack(WindowId parent, std::vector<WindowId>& order) const;
    std::vector<WindowId> visibleBottomUp() const;
    Rect outerRect(const WindowState& state) const;
    WindowId topmostWindowAt(Point screen) const;
    WindowId windowAt(Point screen) const;
    void paintWindowRow(const WindowState& state, Rect r, int y, std::uint32_t* out) const;

    // Input (input.cpp).
    WindowId pointerOwner() const;
    WindowId mouseTarget() const;
    void sendMouse(MouseEvent::Action action, WindowId target, MouseButton button,
                   unsigned modifiers);
    void endPress(unsigned modifiers);
    void activateOnClick(WindowId window);
    void takePointer();
    void setActive(WindowId window);

    // Clock (clock.cpp).
    std::optional<TimerId> nextDueTimer(std::uint64_t untilMs) const;

    Rect desktop_;
    std::vector<Rect> monitors_;
    std::vector<Rect> workAreas_;
    Surface wallpaper_;
    EventSink* sink_ = nullptr;

    std::map<WindowId, Window> windows_;
    WindowId nextWindow_ = 1;
    std::uint64_t raiseCount_ = 0;
    WindowId active_ = 0;

    Point pointer_;
    unsigned buttons_ = 0;        // k...Held bits
    WindowId grab_ = 0;           // implicit grab of the press in progress
    bool foreignPress_ = false;   // the press in progress belongs to another program
    WindowId capture_ = 0;
    WindowId hover_ = 0;          // the window that last had the ungrabbed pointer
    std::optional<OsError> cursorPosError_;
    int dpi_ = 96;
    bool refuseWarps_ = false;
    int pointerWarps_ = 0;
    int failedCursorReads_ = 0;

    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    std::uint64_t now_ = kStartMs;
    bool refuseTimers_ = false;
    std::map<unsigned, int> refusedTimers_;   // by interval
    std::function<bool()> modalDriver_;

    std::string clipboard_;
    int clipboardWrites_ = 0;
    int refusedClipboardWrites_ = 0;
    bool clipboardBusy_ = false;

    std::deque<ColorAnswer> colorAnswers_;
    std::vector<ColorDialogCall> colorCalls_;
    bool nativeMessageBox_ = true;
    AccessibleEvents* accessibleEvents_ = nullptr;
    AccessibleTree* accessibleTree_ = nullptr;
    std::vector<MessageBoxCall> messageBoxes_;

    bool pictureOnRequest_ = false;
    std::optional<ScreenRead> screenAnswer_ = ScreenRead::Done;   // nullopt: the request is pending
    int screenReadRequests_ = 0;
    ScreenTrouble screenTrouble_;

    std::map<SystemColour, std::uint32_t> systemColours_;   // the test's, over the classic scheme

    CursorSet<resources::Image> cursors_;   // each at the size of the dpi it was loaded at
    bool failCursorLoad_ = false;
    CursorId cursor_ = 0;

    std::string executablePath_ = "/usr/bin/tintara";
    FreeTypeText text_;
};

}  // namespace platform
