// A stand-in for the desktop portal's Screenshot, for the answers a real
// portal gives only on a user's say (a refusal) or not at all on demand.
//
// Usage: portal_standin [--cancel | --fail | --png FILE [--numbered] | --name FILE]
//                       [--lose N | --silent | --late-first SECONDS]
//
// Owns org.freedesktop.portal.Desktop on the session bus and exports
// /org/freedesktop/portal/desktop with org.freedesktop.portal.Screenshot:
// property version (u, 2) and method Screenshot(s, a{sv}) -> o. Every call is
// answered on the request path that its handle_token names, as the real portal
// does: Response(1) with --cancel (the default), Response(2) with --fail, or
// with --png Response(0) with the file:// URI of a fresh copy of FILE in
// $TMPDIR (or /tmp), which the caller deletes, or with --name Response(0)
// naming FILE itself, whatever it is, as a faulty or hostile portal might.
// --numbered names the copies as GNOME's backend does: Screenshot.png, then
// Screenshot-1.png, ... while the former is there. --lose N leaves the first
// N requests unanswered (the copy is still made, as GNOME's backend saved it),
// --silent every request; --late-first answers the first request SECONDS late.
// The Response goes to the caller alone, after the reply. Runs until it is
// killed.
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace {

enum class Mode { Cancel, Fail, Png, Name };

struct Options {
    Mode mode = Mode::Cancel;
    std::string file;
    bool numbered = false;
    unsigned lose = 0;
    bool silent = false;
    unsigned lateFirstSeconds = 0;
};

// The request answered late, with its caller, and when.
struct LateAnswer {
    std::string caller;
    std::string path;
    std::uint64_t dueUs = 0;   // 0: none
};

LateAnswer late;

std::uint64_t monotonicNowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

Options options;
unsigned calls = 0;

bool parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--cancel") {
            options.mode = Mode::Cancel;
        } else if (arg == "--fail") {
            options.mode = Mode::Fail;
        } else if (arg == "--numbered") {
            options.numbered = true;
        } else if (arg == "--lose" && i + 1 < argc) {
            options.lose = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--silent") {
            options.silent = true;
        } else if (arg == "--late-first" && i + 1 < argc) {
            options.lateFirstSeconds = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if ((arg == "--png" || arg == "--name") && i + 1 < argc) {
            options.mode = arg == "--png" ? Mode::Png : Mode::Name;
            options.file = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The request path of the portal's rule: the caller's unique name without
// its ':' and with '_' for '.', then the token.
std::string requestPath(std::string_view sender, std::string_view token) {
    std::string path = "/org/freedesktop/portal/desktop/request/";
    for (char c : sender.substr(sender.starts_with(':') ? 1 : 0)) path += c == '.' ? '_' : c;
    return path + "/" + std::string(token);
}

bool isTokenText(std::string_view token) {
    if (token.empty()) return false;
    for (char c : token)
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// options["handle_token"], or a token of our own as the real portal makes one.
std::string tokenOf(sd_bus_message* m) {
    std::string token = "standin" + std::to_string(calls);
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return token;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        const char* value = nullptr;
        sd_bus_message_read(m, "s", &key);
        if (key && std::strcmp(key, "handle_token") == 0 && sd_bus_message_enter_container(m, 'v', "s") > 0) {
            if (sd_bus_message_read(m, "s", &value) >= 0) token = value;
            sd_bus_message_exit_container(m);
        } else {
            sd_bus_message_skip(m, "v");
        }
        sd_bus_message_exit_container(m);
    }
    return token;
}

std::string fileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        const bool plain = c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || (c >= '0' && c <= '9') ||
                           (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// A fresh copy of the --png file, as the real portal writes a new one each time.
std::string copyOfPicture() {
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = dir && *dir ? dir : "/tmp";
    std::string path = folder + "/portal-standin-XXXXXX.png";
    if (options.numbered) {
        path = folder + "/Screenshot.png";
        for (unsigned n = 1; access(path.c_str(), F_OK) == 0; ++n) path = folder + "/Screenshot-" + std::to_string(n) + ".png";
    } else {
        const int fd = mkstemps(path.data(), 4);
        if (fd < 0) return {};
        close(fd);
    }
    std::ifstream in(options.file, std::ios::binary);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return in && out ? path : std::string{};
}

// The answer of the mode; --png answers 2 when no copy can be made.
int appendAnswer(sd_bus_message* signal) {
    if (options.mode == Mode::Cancel || options.mode == Mode::Fail)
        return sd_bus_message_append(signal, "ua{sv}", options.mode == Mode::Cancel ? 1u : 2u, 0);
    const std::string picture = options.mode == Mode::Png ? copyOfPicture() : options.file;
    if (picture.empty()) return sd_bus_message_append(signal, "ua{sv}", 2u, 0);
    return sd_bus_message_append(signal, "ua{sv}", 0u, 1, "uri", "s", fileUri(picture).c_str());
}

// Sent to the caller alone, as the real portal sends it.
int sendResponse(sd_bus* bus, const char* caller, const std::string& path) {
    sd_bus_message* signal = nullptr;
    int r = sd_bus_message_new_signal(bus, &signal, path.c_str(), "org.freedesktop.portal.Request", "Response");
    if (r >= 0) r = sd_bus_message_set_destination(signal, caller);
    if (r >= 0) r = appendAnswer(signal);
    if (r >= 0) r = sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
    return r;
}

int onScreenshot(sd_bus_message* m, void*, sd_bus_error* error) {
    ++calls;
    const char* parent = nullptr;
    if (sd_bus_message_read(m, "s", &parent) < 0)
        return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "no parent window");
    const std::string token = tokenOf(m);
    if (!isTokenText(token)) return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "bad handle_token");
    const char* caller = sd_bus_message_get_sender(m);
    const std::string path = requestPath(caller ? caller : "", token);
    const int r = sd_bus_reply_method_return(m, "o", path.c_str());
    if (r < 0) return r;
    if (options.silent || calls <= options.lose) {
        if (options.mode == Mode::Png) copyOfPicture();
        return 0;
    }
    if (calls == 1 && options.lateFirstSeconds > 0) {
        late = {caller ? caller : "", path, monotonicNowUs() + options.lateFirstSeconds * 1'000'000ull};
        return 0;
    }
    return sendResponse(sd_bus_message_get_bus(m), caller, path);
}

int getVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "u", 2u);
}

const sd_bus_vtable kScreenshotVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("version", "u", getVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Screenshot", "sa{sv}", "o", onScreenshot, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

int fail(const char* what, int r) {
    std::fprintf(stderr, "portal_standin: %s: %s\n", what, std::strerror(-r));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!parse(argc, argv)) {
        std::fprintf(stderr,
                     "usage: portal_standin [--cancel | --fail | --png FILE [--numbered] | --name FILE] "
                     "[--lose N | --silent]\n");
        return 2;
    }
    sd_bus* bus = nullptr;
    int r = sd_bus_open_user(&bus);
    if (r < 0) return fail("no session bus", r);
    r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Screenshot",
                                 kScreenshotVtable, nullptr);
    if (r < 0) return fail("cannot export the Screenshot object", r);
    r = sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0);
    if (r < 0) return fail("cannot own org.freedesktop.portal.Desktop", r);
    for (;;) {
        r = sd_bus_process(bus, nullptr);
        if (r > 0) continue;
        if (r >= 0 && late.dueUs != 0 && monotonicNowUs() >= late.dueUs) {
            late.dueUs = 0;
            r = sendResponse(bus, late.caller.c_str(), late.path);
            continue;
        }
        if (r >= 0) r = sd_bus_wait(bus, late.dueUs != 0 ? late.dueUs - std::min(late.dueUs, monotonicNowUs()) : UINT64_MAX);
        if (r < 0) break;
    }
    sd_bus_flush_close_unref(bus);
    return fail("the bus connection ended", r);
}
