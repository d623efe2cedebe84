// The Win32 backend's one class: Platform on USER32, GDI32 and COMDLG32. The
// work is split by feature over several files (event loop and application
// window, windows and painting, input, screen and pointer, clipboard and
// dialogs, text); they share the state declared here.
//
// Taskbar: a tool window never gets a taskbar button and a hidden owner gives
// none either. So the application window, created first, owns the tool window
// and is *shown* with zero size: nothing of it can be seen, but it carries the
// program's one taskbar button with the application title and icon, and hands
// its activation on to the window last active under it.
//
// Display scaling: the manifest makes the process per-monitor DPI aware (v2),
// so pointer positions, screen reads and window sizes are physical pixels and
// the sampled pixel is the one under the pointer at any scaling. Each window
// reports its monitor's dpi and WM_DPICHANGED, on which vcl/ lays it out again
// at the new scale in the rectangle the system suggests; caption and frame
// follow the dpi by themselves, the icons and the cursor are sized for it.
//
// Painting: present() copies the surface's dirty areas into the window's
// own DIB section and blits them at once; WM_PAINT repaints from that copy, so
// Exposed is never needed.
//
// Implements every entry of platform/platform.hpp, the native colour dialog
// and message box and MSAA for screen readers among them. Declines: Exposed,
// FrameChanged (the frame is known when the window is made), Destroyed
// and onAccessibilityEnded; beginScreenReads and screenTrouble keep their
// defaults, as GDI reads the whole screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.hpp"
#include "platform/cursors/cursor_set.hpp"
#include "platform/platform.hpp"
#include "platform/win32/accessible_object.hpp"
#include "platform/win32/gdi.hpp"

namespace platform::win32 {

inline constexpr wchar_t kWindowClass[] = L"TintaraWindow";

class Win32Platform;

struct Win32Window {
    Win32Platform* platform = nullptr;
    WindowId id = 0;
    HWND hwnd = nullptr;            // null once the system has destroyed it (with its owner)
    WindowKind kind = WindowKind::Tool;
    Size clientSize;
    std::string iconResource;       // empty: no icon of its own
    int dpi = 0;                    // told by the last WM_DPICHANGED; 0: the system is asked
    bool trackingLeave = false;     // TrackMouseEvent armed for WM_MOUSELEAVE
    DibBuffer pixels;               // what was last presented
};

class Win32Platform final : public Platform {
public:
    Win32Platform();
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    // Null when the window classes or the application window could not be made.
    HWND applicationWindow() const { return appWindow_; }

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

    ScreenRead readScreen(Rect r, std::uint32_t* out) override;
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
    // Application window and timers (win32_platform.cpp).
    static LRESULT CALLBACK applicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onApplicationMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool registerClasses();
    void showApplicationWindow();
    void forwardActivation();
    int takeStartShowCommand();
    void onApplicationSized(WPARAM how);
    void placeApplicationWindow();
    void onTimer(UINT_PTR timer);

    // Windows (windows.cpp).
    Win32Window* find(WindowId window);
    HWND handleOf(WindowId window);
    HWND ownerFor(const WindowSpec& spec);
    void setIcons(HWND hwnd, const std::string& resourceName, int dpi);
    void setWindowIcons(const Win32Window& window);
    void resizeToClient(Win32Window& window);
    void onPaint(Win32Window& window);

    // Input (input.cpp).
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onWindowMessage(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam);
    void onButton(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam);
    void onMouseMove(Win32Window& window, WPARAM wParam, LPARAM lParam);
    void onMouseLeave(Win32Window& window);
    void onKeyDown(Win32Window& window, WPARAM virtualKey);
    void onFocus(Win32Window& window, bool gained);
    void onClose(Win32Window& window);
    void onCaptureChanged(Win32Window& window, HWND newOwner);
    void onDpiChanged(Win32Window& window, WPARAM dpis, const RECT& suggested);

    // Screen readers (accessibility.cpp).
    std::optional<LRESULT> onGetObject(Win32Window& window, WPARAM wParam, LPARAM lParam);

    // Screen (screen.cpp).
    Rect rectOfMonitor(HMONITOR monitor);

    // Scale (dpi.cpp).
    int dpiOfMonitor(HMONITOR monitor);
    int dpiOf(HWND hwnd);   // null: where a new window opens
    int dpiUnderPointer();
    static int systemMetric(int index, int dpi);

    // Text (text.cpp).
    HFONT fontFor(const FontSpec& font);

    HINSTANCE instance_;
    HWND appWindow_ = nullptr;
    EventSink* sink_ = nullptr;
    bool quitting_ = false;

    std::map<WindowId, std::unique_ptr<Win32Window>> windows_;
    WindowId nextWindowId_ = 1;
    WindowId mainWindow_ = 0;   // the first tool window: the application window's close goes there
    // How the program was started (SW_*), for the main window's first showing; then spent.
    int startShowCommand_ = SW_SHOWNORMAL;
    bool mainHiddenByMinimise_ = false;   // shown again when the taskbar button is restored

    std::map<TimerId, std::function<void()>> timers_;
    TimerId nextTimerId_ = 1;

    CursorSet<HCURSOR> cursors_;   // destroyed at exit

    // The window we gave the capture to; 0 once it is released or lost. The
    // system also captures for itself (menu mode after Alt): not ours to report.
    WindowId captureWindow_ = 0;

    std::vector<std::pair<FontSpec, HFONT>> fonts_;
    DibBuffer textBuffer_;

    AccessibleTree* accessibleTree_ = nullptr;
    Announcements announcements_;
    std::unique_ptr<AccessibleEvents> msaaEvents_;
    bool comInitialised_ = false;
};

}  // namespace platform::win32
