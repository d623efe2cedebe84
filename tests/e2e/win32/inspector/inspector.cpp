// The real program with an inspector for the tests under Wine: a second
// thread answers questions on standard input, one a line "TAG VERB", with one
// answer line and then "done TAG":
//   client    "client X Y WIDTH HEIGHT": the main window's client area on the screen
//   handles   "handles gdi N windows M": the GDI objects and windows the process holds
//   cursor    "cursor WIDTH HEIGHT hot X Y": the shape the pointer shows now
//   dpi-N     "dpi N": sends the main window WM_DPICHANGED to N dpi, the rectangle
//             suggested 10 pixels right of and 20 below where it is, as moving
//             it onto a monitor of that dpi would
// Wine keeps no per-process GDI count (GetGuiResources answers 0), so the
// objects are counted by asking the type of every handle index; a handle
// without its generation bits names whatever lives at that index.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/run.hpp"

namespace {

constexpr wchar_t kMainWindowTitlePrefix[] = L"Morvane Tintara";
constexpr wchar_t kProgramWindowClass[] = L"TintaraWindow";

int liveGdiObjects() {
    int count = 0;
    for (unsigned index = 0; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(index)))) ++count;
    return count;
}

// User handles are even numbers from 0x20 up.
int liveWindows() {
    int count = 0;
    for (unsigned index = 0; index < 0x8000; ++index)
        if (IsWindow(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x20 + 2 * index)))) ++count;
    return count;
}

BOOL CALLBACK findMainWindow(HWND hwnd, LPARAM result) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    wchar_t title[64] = {}, windowClass[32] = {};
    GetWindowTextW(hwnd, title, 64);
    GetClassNameW(hwnd, windowClass, 32);
    if (process != GetCurrentProcessId() || !IsWindowVisible(hwnd) || std::wcscmp(windowClass, kProgramWindowClass) != 0 ||
        std::wcsncmp(title, kMainWindowTitlePrefix, std::wcslen(kMainWindowTitlePrefix)) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(result) = hwnd;
    return FALSE;
}

HWND mainWindow() {
    HWND main = nullptr;
    EnumWindows(findMainWindow, reinterpret_cast<LPARAM>(&main));
    return main;
}

std::string clientArea() {
    HWND main = mainWindow();
    RECT client{};
    POINT origin{};
    if (!main || !GetClientRect(main, &client) || !ClientToScreen(main, &origin)) return "client none";
    return "client " + std::to_string(origin.x) + ' ' + std::to_string(origin.y) + ' ' +
           std::to_string(client.right) + ' ' + std::to_string(client.bottom);
}

std::string cursorShape() {
    CURSORINFO info{};
    info.cbSize = sizeof info;
    ICONINFO icon{};
    if (!GetCursorInfo(&info) || !info.hCursor || !GetIconInfo(info.hCursor, &icon)) return "cursor none";
    BITMAP bitmap{};
    GetObjectW(icon.hbmColor ? icon.hbmColor : icon.hbmMask, sizeof bitmap, &bitmap);
    const LONG height = icon.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;   // a mask alone is AND over XOR
    if (icon.hbmColor) DeleteObject(icon.hbmColor);
    if (icon.hbmMask) DeleteObject(icon.hbmMask);
    return "cursor " + std::to_string(bitmap.bmWidth) + ' ' + std::to_string(height) + " hot " +
           std::to_string(icon.xHotspot) + ' ' + std::to_string(icon.yHotspot);
}

std::string changeDpi(int dpi) {
    HWND main = mainWindow();
    RECT outer{};
    if (!main || !GetWindowRect(main, &outer)) return "dpi none";
    RECT suggested{outer.left + 10, outer.top + 20, outer.right + 10, outer.bottom + 20};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    return "dpi " + std::to_string(dpi);
}

std::string answer(const std::string& verb) {
    if (verb == "client") return clientArea();
    if (verb.rfind("dpi-", 0) == 0) return changeDpi(std::atoi(verb.c_str() + 4));
    if (verb == "cursor") return cursorShape();
    if (verb == "handles")
        return "handles gdi " + std::to_string(liveGdiObjects()) + " windows " + std::to_string(liveWindows());
    return "unknown " + verb;
}

DWORD WINAPI answerQuestions(void*) {
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        char tag[32] = {}, verb[32] = {};
        if (std::sscanf(line, "%31s %31s", tag, verb) != 2) continue;
        std::printf("%s\ndone %s\n", answer(verb).c_str(), tag);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);   // lines end in \n alone, as the tests read them
    std::printf("ready\n");
    std::fflush(stdout);
    if (HANDLE thread = CreateThread(nullptr, 0, answerQuestions, nullptr, 0, nullptr)) CloseHandle(thread);
    return app::run({});
}
