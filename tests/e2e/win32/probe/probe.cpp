// The probe of the Win32 backend tests under Wine (see
// tests/e2e/probe_common/probe.cpp for its commands). A read of standard input
// blocks, so a second thread reads it and queues the lines; the backend's
// 20 ms timer takes them, so every command runs on the user-interface thread,
// nested modal loops included.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <deque>

#include "tests/e2e/probe_common/probe.hpp"

namespace {

class LineQueue {
public:
    LineQueue() { InitializeCriticalSection(&lock_); }
    ~LineQueue() { DeleteCriticalSection(&lock_); }
    LineQueue(const LineQueue&) = delete;
    LineQueue& operator=(const LineQueue&) = delete;

    void push(std::string line) {
        EnterCriticalSection(&lock_);
        lines_.push_back(std::move(line));
        LeaveCriticalSection(&lock_);
    }
    void end() {
        EnterCriticalSection(&lock_);
        ended_ = true;
        LeaveCriticalSection(&lock_);
    }
    bool take(std::vector<std::string>& lines) {
        EnterCriticalSection(&lock_);
        lines.insert(lines.end(), lines_.begin(), lines_.end());
        lines_.clear();
        const bool open = !ended_;
        LeaveCriticalSection(&lock_);
        return open;
    }

private:
    CRITICAL_SECTION lock_;
    std::deque<std::string> lines_;
    bool ended_ = false;
};

DWORD WINAPI readStandardInput(void* queue) {
    auto& lines = *static_cast<LineQueue*>(queue);
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(input, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        pending.append(buffer, n);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            lines.push(pending.substr(0, end));
    }
    lines.end();
    return 0;
}

BOOL CALLBACK findSystemDialog(HWND hwnd, LPARAM result) {
    char name[16] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (std::string(name) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<HWND*>(result) = hwnd;
    return FALSE;
}

// As Windows sees it: the window manager's frame under Wine may differ.
std::optional<platform::Rect> systemDialogRect() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findSystemDialog, reinterpret_cast<LPARAM>(&found));
    RECT r{};
    if (!found || !GetWindowRect(found, &r)) return std::nullopt;
    return platform::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);   // "\n" ends a line, as the test reads it
    LineQueue lines;
    CloseHandle(CreateThread(nullptr, 0, readStandardInput, &lines, 0, nullptr));
    const int status = probe::serve({[&lines](std::vector<std::string>& taken) { return lines.take(taken); }, 20,
                                     systemDialogRect});
    std::fflush(stdout);
    ExitProcess(static_cast<UINT>(status));   // the input thread may still be blocked in its read
}
