// Win32 backend: construction and teardown, the application window, the event
// loop, timers, the clock, the executable's path and lower case.
//
// Features: createPlatform; the application window (see win32_platform.hpp
// for why it is shown with zero size); GetMessage dispatch, one message per
// call; SetTimer timers, delivered as WM_TIMER to the application window.
//
// Quirks: a tick may stop its own timer, so the handler is copied before it
// runs; WM_QUIT is remembered, since GetMessage reports it only once.
#include "platform/win32/win32_platform.hpp"

#include <objbase.h>

#include <utility>

#include "platform/win32/unicode.hpp"

namespace platform::win32 {

namespace {

constexpr wchar_t kApplicationClass[] = L"TintaraApplication";

// Posted rather than done inside WM_ACTIVATE, where activating another window
// would nest one activation inside the other.
constexpr UINT kForwardActivation = WM_APP + 1;
// Posted so that it comes after the window manager has placed a restored window.
constexpr UINT kPlaceApplicationWindow = WM_APP + 2;

}  // namespace

Win32Platform::Win32Platform() : instance_(GetModuleHandleW(nullptr)) {
    STARTUPINFOW startup{};
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW) startShowCommand_ = startup.wShowWindow;
    if (!registerClasses()) return;
    appWindow_ = CreateWindowExW(0, kApplicationClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                 0, 0, 0, 0, nullptr, nullptr, instance_, this);
    placeApplicationWindow();
}

// Wine maps a zero-size window as a 1x1 X window: just outside the desktop's
// top-left it covers no pixel of the screen.
void Win32Platform::placeApplicationWindow() {
    if (appWindow_)
        SetWindowPos(appWindow_, nullptr, GetSystemMetrics(SM_XVIRTUALSCREEN) - 1,
                     GetSystemMetrics(SM_YVIRTUALSCREEN) - 1, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32Platform::~Win32Platform() {
    sink_ = nullptr;
    accessibleTree_ = nullptr;   // gone with the application already
    for (const auto& [id, tick] : timers_) KillTimer(appWindow_, id);
    for (auto& [id, window] : windows_)
        if (window->hwnd) DestroyWindow(window->hwnd);
    windows_.clear();
    if (appWindow_) DestroyWindow(appWindow_);
    cursors_.forEach([](HCURSOR cursor) { DestroyCursor(cursor); });
    textBuffer_.release();   // fonts are deleted only once no DC holds them
    for (const auto& [spec, font] : fonts_) DeleteObject(font);
    UnregisterClassW(kWindowClass, instance_);
    UnregisterClassW(kApplicationClass, instance_);
    if (comInitialised_) CoUninitialize();
}

bool Win32Platform::registerClasses() {
    WNDCLASSEXW application{};
    application.cbSize = sizeof application;
    application.lpfnWndProc = applicationProc;
    application.hInstance = instance_;
    application.lpszClassName = kApplicationClass;

    // No CS_DBLCLKS: vcl/ detects double clicks itself, from plain presses.
    WNDCLASSEXW window{};
    window.cbSize = sizeof window;
    window.lpfnWndProc = windowProc;
    window.hInstance = instance_;
    window.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window.lpszClassName = kWindowClass;
    return RegisterClassExW(&application) && RegisterClassExW(&window);
}

LRESULT CALLBACK Win32Platform::applicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->appWindow_) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->onApplicationMessage(message, wParam, lParam);
}

LRESULT Win32Platform::onApplicationMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        onTimer(wParam);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(appWindow_))
            PostMessageW(appWindow_, kForwardActivation, 0, 0);
        return 0;
    case kForwardActivation:
        forwardActivation();
        return 0;
    case kPlaceApplicationWindow:
        placeApplicationWindow();
        return 0;
    case WM_SIZE:
        onApplicationSized(wParam);
        return 0;
    case WM_CLOSE:   // "Close window" on the taskbar button
        if (sink_ && mainWindow_) sink_->onWindow({WindowEvent::Kind::CloseRequested, mainWindow_});
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(appWindow_, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(appWindow_, message, wParam, lParam);
}

void Win32Platform::showApplicationWindow() {
    if (!IsWindowVisible(appWindow_)) ShowWindow(appWindow_, SW_SHOWNA);
}

// Minimising the taskbar button hides the main window and restoring it shows
// the main window again, as Windows does for owned windows (Wine does not);
// a window manager may have placed the restored application window anywhere.
void Win32Platform::onApplicationSized(WPARAM how) {
    HWND main = handleOf(mainWindow_);
    if (!main) return;
    if (how == SIZE_MINIMIZED) {
        if (IsWindowVisible(main)) {
            mainHiddenByMinimise_ = true;
            ShowWindow(main, SW_HIDE);
        }
        return;
    }
    if (!mainHiddenByMinimise_) return;
    mainHiddenByMinimise_ = false;
    ShowWindow(main, SW_SHOW);
    PostMessageW(appWindow_, kPlaceApplicationWindow, 0, 0);
}

int Win32Platform::takeStartShowCommand() {
    return std::exchange(startShowCommand_, SW_SHOWNORMAL);
}

void Win32Platform::forwardActivation() {
    HWND target = GetLastActivePopup(appWindow_);
    if (target == appWindow_) target = handleOf(mainWindow_);
    if (target && IsWindowVisible(target) && IsWindowEnabled(target)) SetActiveWindow(target);
}

void Win32Platform::setSink(EventSink* sink) { sink_ = sink; }

bool Win32Platform::dispatch() {
    if (quitting_) return false;
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        quitting_ = true;
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}


TimerId Win32Platform::startTimer(unsigned intervalMs, std::function<void()> tick) {
    const TimerId id = nextTimerId_++;
    if (!appWindow_ || SetTimer(appWindow_, id, intervalMs, nullptr) == 0) return 0;
    timers_.emplace(id, std::move(tick));
    return id;
}

void Win32Platform::stopTimer(TimerId timer) {
    if (timers_.erase(timer) > 0) KillTimer(appWindow_, timer);
}

void Win32Platform::onTimer(UINT_PTR timer) {
    const auto it = timers_.find(static_cast<TimerId>(timer));
    if (it == timers_.end()) return;
    const std::function<void()> tick = it->second;
    tick();
}

std::string Win32Platform::executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return toUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

// The wide form keeps what the ANSI code page cannot hold, and for what it can
// hold the system's mapping is the same.
std::string Win32Platform::lowerCase(const std::string& text) {
    std::wstring wide = toWide(text);
    if (!wide.empty()) CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return toUtf8(wide);
}

}  // namespace platform::win32

namespace platform {

std::unique_ptr<Platform> createPlatform(const std::string&, std::string& whyNot) {
    auto platform = std::make_unique<win32::Win32Platform>();
    if (!platform->applicationWindow()) {
        whyNot = "cannot create the application window (Win32 error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    return platform;
}

}  // namespace platform
