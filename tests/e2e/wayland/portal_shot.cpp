// Asks the desktop portal for one screenshot, as a program would, and prints
// its answer: "RESPONSE URI" (0 and the file:// URI of the picture, or 1
// cancelled, 2 failed, with "-"). The tests check the portal itself with it
// before they blame the program, and the benchmarks time the portal alone.
// The portal answers with a signal on a request object whose path follows
// from our unique name and a token: the match is made before the call, and we
// stay connected until the answer (the portal drops requests of callers gone).
// Usage: portal_shot [SECONDS]   (the wait for the answer, default 30)
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kToken = "portal_shot";

struct Answer {
    bool arrived = false;
    unsigned response = 2;
    std::string uri = "-";
};

// The request path: the unique name without ':' and with '.' as '_'.
std::string requestPath(const char* uniqueName) {
    std::string sender = uniqueName[0] == ':' ? uniqueName + 1 : uniqueName;
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + kToken;
}

// results a{sv}: only "uri" (s) matters; everything else is skipped.
void readUri(sd_bus_message* message, Answer& answer) {
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0) return;
    while (sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
        const char* key = nullptr;
        const char* uri = nullptr;
        if (sd_bus_message_read(message, "s", &key) >= 0 && std::string(key) == "uri" &&
            sd_bus_message_read(message, "v", "s", &uri) >= 0)
            answer.uri = uri;
        else
            sd_bus_message_skip(message, "v");
        sd_bus_message_exit_container(message);
    }
}

int onResponse(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& answer = *static_cast<Answer*>(data);
    answer.arrived = true;
    if (sd_bus_message_read(message, "u", &answer.response) >= 0) readUri(message, answer);
    return 0;
}

bool callScreenshot(sd_bus* bus) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int called = sd_bus_call_method(bus, kPortal, kPortalPath, "org.freedesktop.portal.Screenshot",
                                          "Screenshot", &error, &reply, "sa{sv}", "", 2, "handle_token", "s", kToken,
                                          "interactive", "b", 0);
    if (called < 0) std::fprintf(stderr, "portal_shot: Screenshot: %s\n", error.message ? error.message : "failed");
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return called >= 0;
}

bool awaitAnswer(sd_bus* bus, const Answer& answer, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!answer.arrived) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0) return false;
        if (processed == 0 && sd_bus_wait(bus, static_cast<std::uint64_t>(left.count())) < 0) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    sd_bus* bus = nullptr;
    const char* unique = nullptr;
    if (sd_bus_open_user(&bus) < 0 || sd_bus_get_unique_name(bus, &unique) < 0) {
        std::fprintf(stderr, "portal_shot: no session bus\n");
        return 1;
    }
    Answer answer;
    const std::string path = requestPath(unique);
    int status = 1;
    if (sd_bus_match_signal(bus, nullptr, kPortal, path.c_str(), "org.freedesktop.portal.Request", "Response",
                            onResponse, &answer) >= 0 &&
        callScreenshot(bus)) {
        if (awaitAnswer(bus, answer, seconds)) {
            std::printf("%u %s\n", answer.response, answer.uri.c_str());
            status = 0;
        } else {
            std::fprintf(stderr, "portal_shot: no answer within %d s\n", seconds);
        }
    }
    sd_bus_flush_close_unref(bus);
    return status;
}
