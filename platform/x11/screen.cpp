// X11 backend: the screen and the pointer.
//
// Features: the virtual desktop, the RandR primary monitor and the monitor of
// a window, its work area (_NET_WORKAREA of the current desktop within that
// monitor), the pointer position, ARGB cursors from the embedded .cur
// resources at the cursor size of the display (display_scale.cpp). The screen's pixels come from a screen source (screen_sources.cpp).
//
// Quirks: XQueryPointer returns False when the pointer is on another X screen.
// _NET_WORKAREA is one rectangle a desktop over all monitors together, so the
// monitor's part of it is taken; a window manager that died may have left it
// behind, so it counts only while one runs.
// During a grab the grab's cursor wins over the window's, so a cursor change
// is applied to both.
#include "platform/x11/x11_platform.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>

#include "resources/codec.hpp"

namespace platform::x11 {
namespace {

std::uint8_t premultiply(std::uint32_t channel, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

Cursor cursorFromImage(Display* display, const resources::Image& source) {
    XcursorImage* image = XcursorImageCreate(source.width, source.height);
    if (!image) return None;
    image->xhot = static_cast<XcursorDim>(source.hotspotX);
    image->yhot = static_cast<XcursorDim>(source.hotspotY);
    for (std::size_t i = 0; i < source.argb.size(); ++i) {
        const std::uint32_t p = source.argb[i], a = p >> 24;
        image->pixels[i] = a << 24 | std::uint32_t{premultiply((p >> 16) & 0xFF, a)} << 16 |
                           std::uint32_t{premultiply((p >> 8) & 0xFF, a)} << 8 | premultiply(p & 0xFF, a);
    }
    const Cursor cursor = XcursorImageLoadCursor(display, image);
    XcursorImageDestroy(image);
    return cursor;
}

}  // namespace

PointerResult X11Platform::cursorPos() {
    Window rootReturn = None, child = None;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask))
        return {false, {}, OsError{0, "the pointer is on another X screen"}};
    return {true, {rootX, rootY}, {}};
}

CursorId X11Platform::loadCursor(const std::string& resourceName) {
    return cursors_.load(
        resourceName,
        [this](const resources::Image& design) { return Size{cursorPixels(design.width), cursorPixels(design.height)}; },
        [this](const resources::Image& sized) -> std::optional<Cursor> {
            const Cursor cursor = cursorFromImage(display_, sized);
            return cursor != None ? std::optional(cursor) : std::nullopt;
        });
}

void X11Platform::setCursor(CursorId cursor) {
    const Cursor* made = cursors_.find(cursor);
    currentCursor_ = made ? *made : None;
    for (const auto& [id, w] : windows_) XDefineCursor(display_, w.xid, currentCursor_);
    if (captureWindow_ != 0)
        XChangeActivePointerGrab(display_, ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                               EnterWindowMask | LeaveWindowMask,
                                 currentCursor_, CurrentTime);
}

Rect X11Platform::virtualDesktop() { return rootRect(false); }

// Asked once and then kept from the root's ConfigureNotify, which comes when
// RandR resizes the root.
Rect X11Platform::rootRect(bool ask) {
    if (ask || !rootRect_) {
        Window rootReturn = None;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(display_, root_, &rootReturn, &x, &y, &width, &height, &border, &depth);
        rootRect_ = Rect{0, 0, static_cast<int>(width), static_cast<int>(height)};
    }
    return *rootRect_;
}

void X11Platform::onConfigure(XEvent& e) {
    const XConfigureEvent& c = e.xconfigure;
    if (c.window == root_) rootRect_ = Rect{0, 0, c.width, c.height};
}

// RandR's primary monitor, else its first; the whole root without RandR monitors.
Rect X11Platform::primaryMonitor() {
    if (connectionLost_) return virtualDesktop();
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, root_, True, &count);
    int chosen = 0;
    for (int i = 0; i < count; ++i)
        if (monitors[i].primary) chosen = i;
    const Rect found = count > 0 ? Rect{monitors[chosen].x, monitors[chosen].y, monitors[chosen].width,
                                        monitors[chosen].height}
                                 : virtualDesktop();
    if (monitors) XRRFreeMonitors(monitors);
    return found;
}

Rect X11Platform::monitorOf(WindowId window) {
    const X11Window* w = find(window);
    if (!w) return primaryMonitor();
    const Rect desktop = virtualDesktop();
    // RandR on a lost connection complains on stderr and leaks its display record.
    if (connectionLost_) return desktop;
    const Point origin = clientOrigin(window);
    const Point centre{origin.x + w->size.width / 2, origin.y + w->size.height / 2};
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, root_, True, &count);
    Rect found = desktop;
    for (int i = 0; i < count; ++i) {
        const Rect m{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
        if (m.contains(centre)) {
            found = m;
            break;
        }
    }
    if (monitors) XRRFreeMonitors(monitors);
    return found;
}

// The monitor itself where no window manager says otherwise, or where what it
// says does not meet the monitor.
Rect X11Platform::workArea(WindowId window) {
    const Rect monitor = monitorOf(window);
    if (connectionLost_ || !hasWindowManager()) return monitor;
    const std::vector<long> areas = readLongs(display_, root_, atoms_._NET_WORKAREA, XA_CARDINAL);
    const std::vector<long> current = readLongs(display_, root_, atoms_._NET_CURRENT_DESKTOP, XA_CARDINAL);
    const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current.front());
    if (desktop >= areas.size() / 4) return monitor;
    const long* a = &areas[4 * desktop];
    const Rect area{static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
    const Rect inside = area.intersection(monitor);
    return inside.empty() ? monitor : inside;
}

}  // namespace platform::x11
