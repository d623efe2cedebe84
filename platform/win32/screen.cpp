// Win32 backend: the pointer, cursors, screen reads, monitors and system colours.
//
// Features: GetCursorPos with the system's error code and text on failure;
// cursors from the program's own pictures at the cursor size of the monitor
// under the pointer (CreateIconIndirect), SetCursor; GetDC(NULL) +
// BitBlt(SRCCOPY) into a fresh DIB section, released on every call;
// SM_*VIRTUALSCREEN; MonitorFromWindow; GetSysColor of the COLOR_* index of
// each of the seam's system colours, in the seam's order.
//
// Quirks: outside the virtual screen BitBlt reports success with undefined
// pixels (black under Wine), so reads are clipped here and the rest is black.
// WM_SETCURSOR is not sent while the mouse is captured, so a cursor set at a
// press stays until the release; after it, the class cursor (the arrow)
// returns at the next move, as DefWindowProc sets it. LoadCursor would give a
// cursor resource only at its own size, or stretched by the system: the
// picture is scaled here, by nearest neighbour, and made a cursor.
#include "platform/win32/win32_platform.hpp"

#include <algorithm>

#include "platform/win32/unicode.hpp"
#include "resources/codec.hpp"

namespace platform::win32 {

namespace {

// The system's own text, as it gives it, without the line break it ends with.
std::string systemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", n);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
    return toUtf8(text);
}

Rect rectOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// A 32-bit colour bitmap with alpha and the AND mask (set where see-through),
// its rows padded to 16 bits as monochrome bitmaps want them.
HCURSOR cursorFromImage(const resources::Image& image) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;   // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const int maskStride = (image.width + 15) / 16 * 2;
    std::vector<unsigned char> mask(static_cast<std::size_t>(maskStride) * image.height, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; colour && y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t argb = image.pixel(x, y);
            const bool seeThrough = (argb >> 24) == 0;
            pixels[static_cast<std::size_t>(y) * image.width + x] = seeThrough ? 0u : argb;
            if (seeThrough) mask[static_cast<std::size_t>(y) * maskStride + x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
        }
    }
    HBITMAP andMask = CreateBitmap(image.width, image.height, 1, 1, mask.data());
    HCURSOR cursor = nullptr;
    if (colour && andMask) {
        ICONINFO icon{FALSE, static_cast<DWORD>(image.hotspotX), static_cast<DWORD>(image.hotspotY), andMask, colour};
        cursor = CreateIconIndirect(&icon);
    }
    if (colour) DeleteObject(colour);
    if (andMask) DeleteObject(andMask);
    return cursor;
}

}  // namespace

PointerResult Win32Platform::cursorPos() {
    PointerResult result;
    POINT p{0, 0};
    if (GetCursorPos(&p)) {
        result.ok = true;
        result.position = {p.x, p.y};
        return result;
    }
    const DWORD code = GetLastError();
    result.error = {static_cast<int>(code), code ? systemMessage(code) : std::string{}};
    return result;
}

CursorId Win32Platform::loadCursor(const std::string& resourceName) {
    const int dpi = dpiUnderPointer();
    return cursors_.load(
        resourceName,
        [dpi](const resources::Image& design) {
            return Size{systemMetric(SM_CXCURSOR, dpi) * design.width / 32, systemMetric(SM_CYCURSOR, dpi) * design.height / 32};
        },
        [](const resources::Image& sized) -> std::optional<HCURSOR> {
            HCURSOR cursor = cursorFromImage(sized);
            return cursor ? std::optional(cursor) : std::nullopt;
        });
}

void Win32Platform::setCursor(CursorId cursor) {
    if (const HCURSOR* made = cursors_.find(cursor))
        SetCursor(*made);
    else
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

Platform::ScreenRead Win32Platform::readScreen(Rect r, std::uint32_t* out) {
    if (r.empty()) return ScreenRead::Done;
    std::fill(out, out + static_cast<std::size_t>(r.width) * r.height, 0u);
    const Rect inside = r.intersection(virtualDesktop());
    if (inside.empty()) return ScreenRead::Done;

    DibBuffer block;
    if (!block.create({inside.width, inside.height})) return ScreenRead::Done;
    HDC screen = GetDC(nullptr);
    if (!screen) return ScreenRead::Done;
    const bool copied = BitBlt(block.dc(), 0, 0, inside.width, inside.height, screen, inside.left, inside.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    if (!copied) return ScreenRead::Done;

    GdiFlush();
    for (int y = 0; y < inside.height; ++y) {
        std::uint32_t* to = out + static_cast<std::size_t>(inside.top - r.top + y) * r.width + (inside.left - r.left);
        const std::uint32_t* from = block.row(y);
        std::transform(from, from + inside.width, to, [](std::uint32_t p) { return p & 0x00FFFFFFu; });
    }
    return ScreenRead::Done;
}

Rect Win32Platform::virtualDesktop() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

Rect Win32Platform::rectOfMonitor(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return virtualDesktop();
    return rectOf(info.rcMonitor);
}

// The monitor holding most of the window, or the nearest one; the primary without a window.
Rect Win32Platform::monitorOf(WindowId window) {
    HWND hwnd = handleOf(window);
    // The primary monitor is the one whose top-left corner is the origin.
    if (!hwnd) return rectOfMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
    return rectOfMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

// The monitor's work area: what the taskbar and other docked bars leave free.
Rect Win32Platform::workArea(WindowId window) {
    HWND hwnd = handleOf(window);
    const HMONITOR monitor =
        hwnd ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST) : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return virtualDesktop();
    return rectOf(info.rcWork);
}

namespace {

int systemColourIndex(SystemColour colour) {
    switch (colour) {
        case SystemColour::ButtonFace: return COLOR_BTNFACE;
        case SystemColour::ButtonShadow: return COLOR_BTNSHADOW;
        case SystemColour::ButtonHighlight: return COLOR_BTNHIGHLIGHT;
        case SystemColour::DarkShadow: return COLOR_3DDKSHADOW;
        case SystemColour::Light: return COLOR_3DLIGHT;
        case SystemColour::Window: return COLOR_WINDOW;
        case SystemColour::WindowText: return COLOR_WINDOWTEXT;
        case SystemColour::Highlight: return COLOR_HIGHLIGHT;
        case SystemColour::HighlightText: return COLOR_HIGHLIGHTTEXT;
        case SystemColour::ScrollBar: return COLOR_SCROLLBAR;
        case SystemColour::Menu: return COLOR_MENU;
        case SystemColour::MenuText: return COLOR_MENUTEXT;
        case SystemColour::TooltipText: return COLOR_INFOTEXT;
        case SystemColour::TooltipBackground: return COLOR_INFOBK;
    }
    return COLOR_BTNFACE;
}

}  // namespace

std::uint32_t Win32Platform::systemColor(SystemColour colour) {
    return rgbOf(GetSysColor(systemColourIndex(colour)));
}

}  // namespace platform::win32
