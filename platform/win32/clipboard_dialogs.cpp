// Win32 backend: the clipboard, the standard colour chooser and the message box.
//
// Features: CF_TEXT in the ANSI code page, the clipboard emptied first; any
// program's text read back as CF_UNICODETEXT (which the system makes from
// CF_TEXT where only that was put);
// ChooseColorA in its basic form with the caller's 16 custom colours (both
// ways between the seam's order and COLORREF), placed by a hook on the
// owner's monitor; MessageBoxW with the error icon.
//
// Quirks: OpenClipboard fails (ERROR_ACCESS_DENIED) while another program
// holds the clipboard, which readers and clipboard tools do for moments, so
// it is tried for a tenth of a second before the clipboard counts as busy;
// SetClipboardData takes the memory only on success.
// The colour dialog centres itself on its owner unless moved in WM_INITDIALOG.
#include "platform/win32/win32_platform.hpp"

#include <commdlg.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/unicode.hpp"

namespace platform::win32 {

namespace {

HGLOBAL globalText(const std::string& ansi) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, ansi.size() + 1);
    if (!memory) return nullptr;
    void* bytes = GlobalLock(memory);
    if (!bytes) {
        GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(bytes, ansi.c_str(), ansi.size() + 1);   // with the terminating NUL
    GlobalUnlock(memory);
    return memory;
}

// Horizontally centred, a third of the way down the owner's monitor.
UINT_PTR CALLBACK placeColourDialog(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return 0;
    const auto* request = reinterpret_cast<const CHOOSECOLORA*>(lParam);
    const Rect& monitor = *reinterpret_cast<const Rect*>(request->lCustData);
    RECT r{};
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    SetWindowPos(dialog, nullptr, monitor.left + (monitor.width - width) / 2,
                 monitor.top + (monitor.height - height) / 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;   // the dialog sets the keyboard focus itself
}

bool openClipboard(HWND hwnd) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(hwnd)) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

bool Win32Platform::setClipboardText(WindowId owner, const std::string& text) {
    HWND hwnd = handleOf(owner);
    if (!openClipboard(hwnd ? hwnd : appWindow_)) return false;
    EmptyClipboard();
    HGLOBAL memory = globalText(toAnsi(text));
    const bool stored = memory && SetClipboardData(CF_TEXT, memory);
    if (memory && !stored) GlobalFree(memory);
    CloseClipboard();
    return stored;
}

std::optional<std::string> Win32Platform::readClipboardText(WindowId owner) {
    HWND hwnd = handleOf(owner);
    if (!openClipboard(hwnd ? hwnd : appWindow_)) return std::nullopt;
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
            text = toUtf8(std::wstring(wide, std::find(wide, wide + capacity, L'\0')));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::optional<bool> Win32Platform::chooseColor(WindowId owner, std::uint32_t& colour, CustomColours& custom) {
    COLORREF customColours[16];
    std::transform(custom.begin(), custom.end(), customColours, colorRefOf);
    Rect monitor = monitorOf(owner);
    HWND hwnd = handleOf(owner);

    CHOOSECOLORA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = hwnd ? hwnd : appWindow_;
    request.rgbResult = colorRefOf(colour);
    request.lpCustColors = customColours;
    request.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    request.lCustData = reinterpret_cast<LPARAM>(&monitor);
    request.lpfnHook = placeColourDialog;
    if (!ChooseColorA(&request)) return false;
    colour = rgbOf(request.rgbResult);
    std::transform(std::begin(customColours), std::end(customColours), custom.begin(), rgbOf);
    return true;
}

bool Win32Platform::messageBox(WindowId owner, const std::string& text, const std::string& caption) {
    HWND hwnd = handleOf(owner);
    MessageBoxW(hwnd ? hwnd : appWindow_, toWide(text).c_str(), toWide(caption).c_str(), MB_OK | MB_ICONERROR);
    return true;
}

}  // namespace platform::win32
