// Win32 backend: windows of every kind, their geometry, stacking,
// region and painting.
//
// Features: Tool (WS_EX_TOOLWINDOW caption with a close button only, owned by
// the application window), Popup (borderless), Dialog (owned, captioned) and
// Tooltip (borderless, topmost, never activated, transparent to the pointer),
// Menu (as the tooltip, but taking the pointer: SetCapture brings it the
// presses on the program's windows, and one on another program's window
// takes the activation from the owner, which closes it);
// topmost on and off with SetWindowPos; the frame measured from the real
// window, so that it is right at any DPI; icons at the sizes of the window's
// dpi; CreatePolygonRgn(ALTERNATE) with SetWindowRgn; present() through the
// window's own DIB section.
//
// Quirks: destroying an owner destroys its owned windows with it, so a window
// may already be gone when destroyWindow() reaches it (hwnd is null then).
// Wine 8.0 leaves an owned window topmost after HWND_NOTOPMOST, and may let
// the window manager re-place a window as it is shown (see showWindow).
#include "platform/win32/win32_platform.hpp"

#include <algorithm>

#include "platform/win32/unicode.hpp"

namespace platform::win32 {

namespace {

struct Styles {
    DWORD style;
    DWORD exStyle;
};

Styles stylesFor(const WindowSpec& spec) {
    const DWORD topmost = spec.topmost ? WS_EX_TOPMOST : 0;
    switch (spec.kind) {
    case WindowKind::Tool:
        return {WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW | topmost};
    case WindowKind::Popup:
        return {WS_POPUP, WS_EX_TOOLWINDOW | topmost};
    case WindowKind::Dialog:
        return {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | topmost};
    case WindowKind::Tooltip:
    case WindowKind::Menu:
        return {WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE};
    }
    return {WS_POPUP, topmost};
}

Insets measuredInsets(HWND hwnd) {
    RECT outer{};
    RECT client{};
    POINT origin{0, 0};
    if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin))
        return {};
    return {origin.x - outer.left, origin.y - outer.top, outer.right - (origin.x + client.right),
            outer.bottom - (origin.y + client.bottom)};
}

void copyToDib(const Surface& surface, Rect area, DibBuffer& dib) {
    for (int y = area.top; y < area.bottom(); ++y) {
        const std::uint32_t* from = surface.data() + static_cast<std::size_t>(y) * surface.width + area.left;
        std::copy(from, from + area.width, dib.row(y) + area.left);
    }
}

}  // namespace

Win32Window* Win32Platform::find(WindowId window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
}

HWND Win32Platform::handleOf(WindowId window) {
    const Win32Window* w = find(window);
    return w ? w->hwnd : nullptr;
}

// Tool windows belong to the application window, which carries the taskbar
// button; the others belong to the window named, or to the application.
HWND Win32Platform::ownerFor(const WindowSpec& spec) {
    HWND owner = spec.kind == WindowKind::Tool ? nullptr : handleOf(spec.owner);
    return owner ? owner : appWindow_;
}

WindowId Win32Platform::createWindow(const WindowSpec& spec) {
    auto window = std::make_unique<Win32Window>();
    window->platform = this;
    window->id = nextWindowId_++;
    window->kind = spec.kind;
    window->clientSize = spec.clientSize;
    window->iconResource = spec.iconResource;

    const Styles styles = stylesFor(spec);
    RECT outer{0, 0, spec.clientSize.width, spec.clientSize.height};
    AdjustWindowRectEx(&outer, styles.style, FALSE, styles.exStyle);
    const std::wstring title = toWide(spec.title);
    HWND hwnd = CreateWindowExW(styles.exStyle, kWindowClass, title.c_str(), styles.style, 0, 0,
                                outer.right - outer.left, outer.bottom - outer.top, ownerFor(spec), nullptr,
                                instance_, window.get());
    if (!hwnd) return 0;

    // The frame was measured for the system dpi; the client is made exact at the window's own.
    resizeToClient(*window);
    setWindowIcons(*window);
    if (spec.kind == WindowKind::Tool && mainWindow_ == 0) mainWindow_ = window->id;
    const WindowId id = window->id;
    windows_.emplace(id, std::move(window));
    return id;
}

// Icons loaded with LR_SHARED belong to the system and are never destroyed.
// The group's image nearest to the size of the dpi is taken.
void Win32Platform::setIcons(HWND hwnd, const std::string& resourceName, int dpi) {
    const std::wstring name = toWide(resourceName);
    const auto load = [&](int widthMetric, int heightMetric) {
        return LoadImageW(instance_, name.c_str(), IMAGE_ICON, systemMetric(widthMetric, dpi),
                          systemMetric(heightMetric, dpi), LR_SHARED);
    };
    if (HANDLE bigIcon = load(SM_CXICON, SM_CYICON))
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    if (HANDLE smallIcon = load(SM_CXSMICON, SM_CYSMICON))
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

// A tool window's icon is also the application window's, on the taskbar button.
void Win32Platform::setWindowIcons(const Win32Window& window) {
    if (window.iconResource.empty()) return;
    const int windowDpi = window.dpi ? window.dpi : dpiOf(window.hwnd);
    setIcons(window.hwnd, window.iconResource, windowDpi);
    if (window.kind == WindowKind::Tool) setIcons(appWindow_, window.iconResource, windowDpi);
}

void Win32Platform::destroyWindow(WindowId window) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return;
    if (it->second->hwnd) DestroyWindow(it->second->hwnd);
    windows_.erase(it);
    if (mainWindow_ == window) mainWindow_ = 0;
}

namespace {

enum class StartState { Normal, Minimised, Maximised };

StartState startStateOf(int showCommand) {
    switch (showCommand) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return StartState::Minimised;
    case SW_SHOWMAXIMIZED:
        return StartState::Maximised;
    default:
        return StartState::Normal;
    }
}

}  // namespace

// The main window's first showing follows how the program was started:
// minimised, only the taskbar button is shown, and restoring it shows the
// main window; maximised, the main window fills the work area.
void Win32Platform::showWindow(WindowId window) {
    Win32Window* w = find(window);
    if (!w || !w->hwnd) return;
    if (w->kind == WindowKind::Tool) showApplicationWindow();
    const StartState start = window == mainWindow_ ? startStateOf(takeStartShowCommand()) : StartState::Normal;
    if (start == StartState::Minimised) {
        mainHiddenByMinimise_ = true;
        ShowWindow(appWindow_, SW_MINIMIZE);
        return;
    }
    // Under Wine the window manager may place a window itself as it maps it,
    // and Wine then adopts that place; stating ours again after showing keeps
    // it. On Windows the second call changes nothing.
    RECT placed{};
    if (start == StartState::Maximised) {
        ShowWindow(w->hwnd, SW_SHOWMAXIMIZED);
        GetWindowRect(w->hwnd, &placed);
    } else {
        GetWindowRect(w->hwnd, &placed);
        const bool activates = w->kind == WindowKind::Tool || w->kind == WindowKind::Dialog;
        ShowWindow(w->hwnd, activates ? SW_SHOW : SW_SHOWNA);
    }
    SetWindowPos(w->hwnd, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Platform::hideWindow(WindowId window) {
    if (HWND hwnd = handleOf(window)) ShowWindow(hwnd, SW_HIDE);
}

void Win32Platform::moveWindow(WindowId window, Point outerTopLeft) {
    if (HWND hwnd = handleOf(window))
        SetWindowPos(hwnd, nullptr, outerTopLeft.x, outerTopLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Platform::setClientSize(WindowId window, Size size) {
    Win32Window* w = find(window);
    if (!w || !w->hwnd) return;
    w->clientSize = size;
    resizeToClient(*w);
}

// Keeps the outer top-left: only the right and bottom edges move.
void Win32Platform::resizeToClient(Win32Window& window) {
    const Insets in = measuredInsets(window.hwnd);
    SetWindowPos(window.hwnd, nullptr, 0, 0, window.clientSize.width + in.left + in.right,
                 window.clientSize.height + in.top + in.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Insets Win32Platform::frameInsets(WindowId window) {
    HWND hwnd = handleOf(window);
    return hwnd ? measuredInsets(hwnd) : Insets{};
}

Point Win32Platform::clientOrigin(WindowId window) {
    POINT origin{0, 0};
    if (HWND hwnd = handleOf(window)) ClientToScreen(hwnd, &origin);
    return {origin.x, origin.y};
}

void Win32Platform::setTopmost(WindowId window, bool topmost) {
    if (HWND hwnd = handleOf(window))
        SetWindowPos(hwnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Platform::setEnabled(WindowId window, bool enabled) {
    if (HWND hwnd = handleOf(window)) EnableWindow(hwnd, enabled);
}

void Win32Platform::activate(WindowId window) {
    HWND hwnd = handleOf(window);
    if (!hwnd) return;
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);   // disabling took the focus away; activating an active window does not return it
}

void Win32Platform::setTitle(WindowId window, const std::string& title) {
    if (HWND hwnd = handleOf(window)) SetWindowTextW(hwnd, toWide(title).c_str());
}

// The taskbar button is the application window's, whichever window asks.
void Win32Platform::setIconName(WindowId, const std::string& name) {
    SetWindowTextW(appWindow_, toWide(name).c_str());
}

// No points remove the region. Coordinates are relative to the outer top-left,
// which for a borderless popup is the client's. Once set, the region is the system's.
void Win32Platform::setRegion(WindowId window, const std::vector<Point>& evenOddPolygon) {
    HWND hwnd = handleOf(window);
    if (!hwnd) return;
    if (evenOddPolygon.empty()) {
        SetWindowRgn(hwnd, nullptr, TRUE);
        return;
    }
    std::vector<POINT> points;
    points.reserve(evenOddPolygon.size());
    for (const Point& p : evenOddPolygon) points.push_back({p.x, p.y});
    HRGN region = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
    if (region && !SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region);
}

// The areas go into the window's DIB, then to the screen through one device context.
void Win32Platform::present(WindowId window, const Surface& surface, const std::vector<Rect>& areas) {
    Win32Window* w = find(window);
    const Size size{surface.width, surface.height};
    if (!w || !w->hwnd || surface.held() < static_cast<std::size_t>(size.width) * size.height) return;
    const Rect whole{0, 0, size.width, size.height};
    std::vector<Rect> inside;
    if (w->pixels.size() != size) {
        if (!w->pixels.create(size)) return;
        inside.push_back(whole);   // a new buffer holds nothing yet
    } else {
        for (const Rect& dirty : areas)
            if (const Rect area = dirty.intersection(whole); !area.empty()) inside.push_back(area);
    }
    if (inside.empty()) return;
    for (const Rect& area : inside) copyToDib(surface, area, w->pixels);
    HDC dc = GetDC(w->hwnd);
    for (const Rect& area : inside)
        BitBlt(dc, area.left, area.top, area.width, area.height, w->pixels.dc(), area.left, area.top, SRCCOPY);
    ReleaseDC(w->hwnd, dc);
}

// Past the presented pixels (before the first present, or in a window
// maximised beyond its client size) the window shows the face colour.
void Win32Platform::onPaint(Win32Window& window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window.hwnd, &paint);
    const RECT& r = paint.rcPaint;
    const Size drawn = window.pixels.dc() ? window.pixels.size() : Size{};
    if (r.right > drawn.width || r.bottom > drawn.height) FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const int width = std::min<int>(r.right, drawn.width) - r.left;
    const int height = std::min<int>(r.bottom, drawn.height) - r.top;
    if (width > 0 && height > 0) BitBlt(dc, r.left, r.top, width, height, window.pixels.dc(), r.left, r.top, SRCCOPY);
    EndPaint(window.hwnd, &paint);
}

}  // namespace platform::win32
