// Win32 backend: the dpi windows are drawn at, and moving the pointer.
//
// Features: the dpi of a window's monitor (GetDpiForWindow); for a window to
// come, the dpi of the primary monitor, where the main window opens
// (GetDpiForMonitor); the system dpi where neither exists. System metrics at
// a dpi (icon and cursor sizes). SetCursorPos.
//
// Quirks: GetDpiForWindow and GetSystemMetricsForDpi (Windows 10 1607) and
// GetDpiForMonitor (8.1, in shcore.dll) are looked up at run time, so the
// program still starts on Windows 7, where every monitor has the system dpi.
// Wine has no dpi of its own per monitor: it answers the LogPixels of its
// prefix everywhere. Wine's SetCursorPos ends the X pointer grab that carries
// a drag (XUngrabPointer), so the release of a held button then goes to
// whatever lies under the pointer and the drag never ends: under Wine the
// pointer is not warped, and vcl/ moves the sampled point instead.
#include "platform/win32/win32_platform.hpp"

namespace platform::win32 {

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
constexpr int kEffectiveDpi = 0;   // MDT_EFFECTIVE_DPI

// A function of a system library, if this Windows has it.
template <class Function>
Function systemFunction(const wchar_t* library, const char* name) {
    HMODULE module = GetModuleHandleW(library);
    if (!module) module = LoadLibraryW(library);
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : USER_DEFAULT_SCREEN_DPI;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int Win32Platform::dpiOfMonitor(HMONITOR monitor) {
    static const auto getDpiForMonitor = systemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (getDpiForMonitor && monitor && getDpiForMonitor(monitor, kEffectiveDpi, &x, &y) == S_OK && x > 0)
        return static_cast<int>(x);
    return systemDpi();
}

int Win32Platform::dpiOf(HWND hwnd) {
    static const auto getDpiForWindow = systemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (hwnd && getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(hwnd)) return static_cast<int>(dpi);
    }
    if (hwnd) return dpiOfMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
    return dpiOfMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

int Win32Platform::dpi(WindowId window) {
    const Win32Window* w = find(window);
    return w && w->dpi ? w->dpi : dpiOf(w ? w->hwnd : nullptr);
}

int Win32Platform::dpiUnderPointer() {
    POINT p{0, 0};
    GetCursorPos(&p);
    return dpiOfMonitor(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST));
}

int Win32Platform::systemMetric(int index, int dpi) {
    static const auto forDpi =
        systemFunction<GetSystemMetricsForDpiFunction>(L"user32.dll", "GetSystemMetricsForDpi");
    return forDpi ? forDpi(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

bool Win32Platform::warpPointer(Point screen) {
    static const bool underWine = systemFunction<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
    return !underWine && SetCursorPos(screen.x, screen.y) != FALSE;
}

}  // namespace platform::win32
