// The probe of the X11 backend tests (see tests/e2e/probe_common/probe.cpp for
// its commands). Standard input is polled and read raw from the backend's
// timer: a buffered stream could hold lines that poll() no longer sees.
//
// Usage: backend_probe
#include <poll.h>
#include <unistd.h>

#include "tests/e2e/probe_common/probe.hpp"

namespace {

std::string g_pending;

bool takeLines(std::vector<std::string>& lines) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    char chunk[4096];
    bool open = true;
    while (open && poll(&in, 1, 0) > 0) {
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n > 0) g_pending.append(chunk, static_cast<std::size_t>(n));
        else open = false;
    }
    for (std::size_t end; (end = g_pending.find('\n')) != std::string::npos; g_pending.erase(0, end + 1))
        lines.push_back(g_pending.substr(0, end));
    return open;
}

}  // namespace

int main() {
    // X11 has no native dialogs, so none is ever open.
    return probe::serve({takeLines, 10, [] { return std::optional<platform::Rect>(); }});
}
