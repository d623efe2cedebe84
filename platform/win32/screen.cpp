// Win32 backend: the pointer, cursors, screen reads, monitors and system colours.
//
// Features: GetCursorPos with the system's error code and text on failure;
// LoadCursorA from the program's own resources, SetCursor; GetDC(NULL) +
// BitBlt(SRCCOPY) into a fresh DIB section, released on every call;
// SM_*VIRTUALSCREEN; MonitorFromWindow; GetSysColor.
//
// Quirks: outside the virtual screen BitBlt reports success with undefined
// pixels (black under Wine), so reads are clipped here and the rest is black.
// WM_SETCURSOR is not sent while the mouse is captured, so a cursor set at a
// press stays until the release; after it, the class cursor (the arrow)
// returns at the next move, as DefWindowProc sets it.
#include "platform/win32/win32_platform.hpp"

#include <algorithm>

#include "platform/win32/unicode.hpp"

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

// Cursors from resources are shared by the system: loaded once per name, never destroyed.
CursorId Win32Platform::loadCursor(const std::string& resourceName) {
    const auto known = cursorIds_.find(resourceName);
    if (known != cursorIds_.end()) return known->second;
    HCURSOR cursor = LoadCursorA(instance_, resourceName.c_str());
    if (!cursor) return 0;
    cursors_.push_back(cursor);
    const auto id = static_cast<CursorId>(cursors_.size());
    cursorIds_.emplace(resourceName, id);
    return id;
}

void Win32Platform::setCursor(CursorId cursor) {
    if (cursor >= 1 && cursor <= cursors_.size())
        SetCursor(cursors_[cursor - 1]);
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

// The primary monitor is the one whose top-left corner is the origin.
Rect Win32Platform::primaryMonitor() { return rectOfMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

// The monitor holding most of the window, or the nearest one; the primary without a window.
Rect Win32Platform::monitorOf(WindowId window) {
    HWND hwnd = handleOf(window);
    if (!hwnd) return primaryMonitor();
    return rectOfMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

// GetSysColor answers every index, valid or not; the brush tells which exist.
std::optional<std::uint32_t> Win32Platform::systemColor(int index) {
    if (index < 0 || !GetSysColorBrush(index)) return std::nullopt;
    return static_cast<std::uint32_t>(GetSysColor(index));
}

}  // namespace platform::win32
