// The X11 backend's one class: Platform on Xlib. The work is split by feature
// over several files, which share the state declared here; each entry of
// Platform is defined in the file of its feature, and the private members are
// listed below under the file that defines them:
//   x11_platform.cpp    start-up, the event loop and timers, text, the system
//                       colours, the dialogs it declines, the executable's path
//   input.cpp           input and window events, pointer capture
//   windows.cpp         windows, their hints, regions and presenting pixels
//   window_manager.cpp  what the window manager says and does: frames, stacking
//   screen.cpp          monitors, work areas, the pointer and cursors
//   display_scale.cpp   the dpi windows and cursors are drawn at, pointer warps
//   screen_sources.cpp  the choice of the screen source, the polled services
//   accessibility.cpp   the screen readers' module
//   loaded_module.cpp   loading those modules from beside the executable
//   clipboard.cpp       the CLIPBOARD selection
//
// Quirks handled across the files: Xlib's default error handlers exit the
// program (both are replaced so that X errors are recorded and a lost
// connection ends dispatch() instead); format-32 properties are arrays of C
// long; XGetImage outside the root is fatal by default, so reads are clipped.
//
// Implements every entry of platform/platform.hpp; the screen's pixels come
// from a screen source (the root window, or a Wayland desktop's under
// Xwayland), the screen readers from the AT-SPI2 module. Sends every notice:
// Exposed after each map (a present before it is dropped), FrameChanged
// when the window manager's extents come late, Destroyed, DpiChanged on
// an Xft.dpi change, onAccessibilityEnded. Declines: the native colour dialog
// and message box (vcl/ shows its own forms); warpPointer under Xwayland.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xcursor/Xcursor.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/freetype/text.hpp"
#include "platform/platform.hpp"
#include "platform/atspi/module.hpp"
#include "platform/cursors/cursor_set.hpp"
#include "platform/screen_source/screen_source.hpp"
#include "platform/x11/atoms.hpp"
#include "platform/x11/loaded_module.hpp"
#include "platform/x11/pixels.hpp"
#include "platform/x11/shared_image.hpp"

namespace platform::x11 {

struct X11Window {
    Window xid = None;
    WindowKind kind = WindowKind::Tool;
    WindowId owner = 0;
    Size size;
    bool topmost = false;
    bool enabled = true;
    bool mapped = false;
    bool exposed = false;   // an Expose came since the last show: what is presented is seen
    bool placedByProgram = false;   // moveWindow was called: the WM must not place it
    std::optional<Insets> insets;   // the frame insets last told to the sink
    bool frameAsked = false;        // _NET_REQUEST_FRAME_EXTENTS sent
    std::optional<std::vector<Point>> pendingRegion;   // set while hidden, applied at the next show
    std::unique_ptr<SharedImage> shared;   // the segment its pixels go through, from the first present or lend
};

// What the running window manager said of itself on the root.
struct WindowManagerHints {
    bool present = false;          // _NET_SUPPORTING_WM_CHECK names a live window
    Window check = None;           // that window
    std::vector<Atom> supported;   // _NET_SUPPORTED
    std::string name;              // the check window's _NET_WM_NAME
};

struct Timer {
    unsigned intervalMs = 0;
    std::uint64_t dueMs = 0;
    std::function<void()> tick;
};

// The values of a format-32 property of that type (Xlib's longs); empty when
// there is none (window_manager.cpp).
std::vector<long> readLongs(Display* display, Window xid, Atom property, Atom type);

class X11Platform final : public Platform {
public:
    // Windows are made of the given visual, which must be TrueColor.
    X11Platform(Display* display, const XVisualInfo& visual);
    ~X11Platform() override;
    X11Platform(const X11Platform&) = delete;
    X11Platform& operator=(const X11Platform&) = delete;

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
    std::uint32_t* lendPixels(WindowId window, Size size) override;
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

    // Called by the I/O error exit handler: the server is gone.
    void markConnectionLost() { connectionLost_ = true; }

private:
    using Handler = void (X11Platform::*)(XEvent&);
    static const std::array<Handler, LASTEvent>& handlers();

    // Event loop (x11_platform.cpp).
    bool waitForEventOrTimer();   // true when events may be waiting
    void flushRequests();
    void fireDueTimers();
    void processPendingEvents(bool socketReadable);
    bool waitReadable(int timeoutMs);
    bool pollReadable(int timeoutMs);
    std::uint64_t monotonicMs() const;

    // Event handlers (input.cpp).
    void onButton(XEvent& e);
    void onMotion(XEvent& e);
    void onCrossing(XEvent& e);
    void onKey(XEvent& e);
    void deliverKey(XKeyEvent& k);
    void releaseDecidedKeys();
    void onFocusChange(XEvent& e);
    void onExposeEvent(XEvent& e);
    void onClientMessage(XEvent& e);
    void onUnmap(XEvent& e);
    void onDestroy(XEvent& e);
    void loseCapture();
    X11Window* inputWindow(Window xid, WindowId& id);

    // Windows (windows.cpp).
    X11Window* find(WindowId window);
    long windowEventMask(WindowKind kind) const;
    void selectWindowEvents();
    WindowId idOf(Window xid) const;
    void writeIdentity(Window xid);
    static bool managedByWindowManager(WindowKind kind);
    void writeUnmanagedHints(const X11Window& w, const WindowSpec& spec);
    void writeHints(X11Window& w, const WindowSpec& spec);
    void writeSizeHints(const X11Window& w);
    void writeInitialState(const X11Window& w);
    void writeIcon(Window xid, const std::string& resourceName);
    void writeMotifHints(Window xid, WindowKind kind);
    void setAtomProperty(Window xid, Atom property, const std::vector<Atom>& values);
    void setTextProperty(Window xid, Atom latin1Property, Atom utf8Property, const std::string& utf8);
    void putPixels(Window xid, std::uint32_t* pixels, int width, int height, Rect from, Point to);
    void putConverted(Window xid, const Surface& surface, Rect from);
    bool sharedMemoryOffered();
    SharedImage* sharedImageOf(X11Window& w, Size size);
    void applyRegion(const X11Window& w, const std::vector<Point>& evenOddPolygon);

    // The window manager (window_manager.cpp).
    const WindowManagerHints& windowManagerHints();
    Window readCheckWindow(Window xid);
    bool isWindowManagerCheck(Window xid) const;
    void followWindowManager();
    bool hasWindowManager();
    bool dialogsMayBeTransientForTools();
    bool windowManagerSupports(Atom hint);
    bool windowManagerKeepsAbove();
    void sendToRoot(Window xid, Atom type, const std::array<long, 5>& data);
    void askAbove(const X11Window& w, bool above);
    void askActive(const X11Window& w);
    bool askFrameExtents(X11Window& w);
    std::optional<Insets> readFrameExtents(Window xid);
    bool frameExtentsChanged(Window xid);
    Window topLevelOf(Window xid);
    std::optional<Rect> outerRectOf(Window topLevel);
    std::optional<Insets> frameFromGeometry(WindowId window);
    void learnFrame(WindowId window, Insets insets);
    void onPropertyChange(XEvent& e);
    void onMap(XEvent& e);
    void onVisibility(XEvent& e);
    Window clientOf(Window topLevel);
    bool hasProperty(Window xid, Atom property);
    bool coveredByOthers(const X11Window& w);
    void makeWayForDesktopQuestion();
    bool staysAbove(const X11Window& w) const { return w.topmost && !makingWayForDesktop_; }

    // Screen and pointer (screen.cpp).
    void onConfigure(XEvent& e);
    Rect rootRect(bool ask);
    Rect primaryMonitor();

    // Scale (display_scale.cpp).
    std::string readResources();
    void readDisplayScale(const std::string& resources);
    void onResourcesChanged();
    int cursorPixels(int designSize) const;

    // Screen sources (screen_sources.cpp).
    ScreenSource& screenSource();
    void chooseScreenSource();
    std::unique_ptr<ScreenSource> openSessionSource(const char* kind, std::string& whyNot);
    bool isXwayland();
    bool hasXwaylandOutput();
    bool pollWithServices(int timeoutMs);

    // Screen readers (accessibility.cpp).
    void stopAccessibility();

    // Clipboard (clipboard.cpp).
    void onSelectionRequest(XEvent& e);
    void onSelectionClear(XEvent& e);
    Time serverTime(Window xid);
    bool answerSelectionRequest(const XSelectionRequestEvent& request);
    bool convertEach(Window requestor, Atom pairsProperty);
    bool convert(Atom target, Window requestor, Atom property);
    void handOverClipboard();
    std::optional<std::string> requestClipboard(Atom target);

    Display* display_;
    int screen_;
    Window root_;
    Visual* visual_;   // of every window the program draws in, not necessarily the root's
    int depth_;
    Colormap colormap_;
    GC gc_;
    Atoms atoms_;
    PixelLayout layout_;
    bool plainLayout_;   // the visual's pixels are 0x00RRGGBB words of 32 bits
    EventSink* sink_ = nullptr;
    bool connectionLost_ = false;
    unsigned long flushedBefore_ = 0;   // NextRequest() at the last flush of the event loop

    std::map<WindowId, X11Window> windows_;
    WindowId nextWindowId_ = 1;

    std::map<TimerId, Timer> timers_;
    TimerId nextTimerId_ = 1;

    Time lastEventTime_ = CurrentTime;
    WindowId captureWindow_ = 0;
    bool captureLostPending_ = false;

    int dpi_ = 96;
    int cursorDpi_ = 96;                  // the dpi cursors are sized for
    std::optional<bool> pointerWarps_;   // known once a warp was asked for

    CursorSet<Cursor> cursors_;
    Cursor currentCursor_ = None;

    // The clipboard belongs to a private window, so that it outlives the
    // program's own windows until it is handed over at exit.
    Window selectionWindow_;
    std::string clipboardText_;
    bool ownsClipboard_ = false;
    Time clipboardSince_ = CurrentTime;

    LoadedModule sessionModule_;                    // before the source: it outlives it
    std::unique_ptr<ScreenSource> screenSource_;   // chosen at the first sampling
    LoadedModule accessibilityModule_;              // likewise, for the service
    std::unique_ptr<AccessibilityService> accessibility_;   // while a reader's bus answers
    // Keys the readers see first, in the order they came, until each is decided.
    struct HeldKey {
        std::uint64_t ticket;   // 0: passes, once the keys before it have gone
        XKeyEvent event;
    };
    std::deque<HeldKey> heldKeys_;
    ScreenReach screenReach_ = ScreenReach::Whole;  // with the chosen source
    bool makingWayForDesktop_ = false;               // see makeWayForDesktopQuestion

    std::optional<WindowManagerHints> windowManagerHints_;   // read at the first need
    std::optional<Rect> rootRect_;                           // likewise
    bool frameRequestsGoUnanswered_ = false;   // the window manager did not answer before the map
    std::vector<char> presentBuffer_;   // the converted pixels of present()
    std::optional<bool> sharedMemory_;   // MIT-SHM, known at the first present; false once refused
    FreeTypeText text_;
};

}  // namespace platform::x11
