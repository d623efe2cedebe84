// The desktop portal's Screenshot as a screen source, over sd-bus.
//
// Features: each sampling asks the portal for one non-interactive screenshot
// of the whole desktop; its answer is awaited on the program's own poll loop
// through the bus connection's descriptor (no thread, no nested loop), the PNG
// it names is read once and deleted, and reads sample it until the next
// sampling. A request left unanswered for 30 s has failed. The startup check
// waits 3 s at most: a portal that is slow to be activated is asked later.
//
// Quirks: the portal may send its Response before the reply to the call, so
// the match on the request path it will use (predicted from handle_token) is
// added first; asynchronously is enough, since the bus handles a connection's
// messages in order. A portal that returns another path is followed there.
// Only the connection that owns the portal's name is believed, by the match
// rule and again in the handler. The portal can leave the bus and be activated
// anew: its owner is tracked, and a sampling that finds none starts it first.
// A sampling that starts while the last one's answer is due closes that
// request. The portal leaves its file to the caller.
#include "platform/portal/portal_source.hpp"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/portal/file_uri.hpp"
#include "platform/portal/picture.hpp"
#include "platform/portal/request_names.hpp"
#include "platform/portal/screenshot_state.hpp"
#include "platform/sdbus/sdbus.hpp"

namespace platform::portal {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenshotInterface = "org.freedesktop.portal.Screenshot";
constexpr const char* kBusName = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
constexpr const char* kOwnerRule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.freedesktop.portal.Desktop'";
constexpr std::uint64_t kAnswerTimeoutUs = 30'000'000;
// The startup check runs at the first sampling, in the event loop.
constexpr std::uint64_t kCheckTimeoutUs = 3'000'000;

using sdbus::Bus;
using sdbus::BusError;
using sdbus::monotonicNowUs;
using sdbus::Slot;

std::string errnoText(int negativeErrno) { return std::strerror(-negativeErrno); }

std::string errorText(const sd_bus_error* error) {
    return std::string(error->name ? error->name : "") + (error->message ? std::string(": ") + error->message : "");
}

// results["uri"] of a Response's a{sv}, when it is there as a string.
std::optional<std::string> uriOf(sd_bus_message* m) {
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return std::nullopt;
    std::optional<std::string> uri;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(m, "s", &key) < 0) return std::nullopt;
        const char* value = nullptr;
        if (std::strcmp(key, "uri") == 0 && sd_bus_message_enter_container(m, 'v', "s") > 0) {
            if (sd_bus_message_read(m, "s", &value) < 0 || sd_bus_message_exit_container(m) < 0) return std::nullopt;
            uri = value;
        } else if (sd_bus_message_skip(m, "v") < 0) {
            return std::nullopt;
        }
        if (sd_bus_message_exit_container(m) < 0) return std::nullopt;
    }
    return uri;
}

class PortalSource final : public ScreenSource {
public:
    explicit PortalSource(Bus bus) : bus_(std::move(bus)) {}

    // The startup check: the portal answers for Screenshot, and who it is.
    bool connect(std::string& whyNot);

    void begin(Rect root) override;
    Platform::ScreenRead read(Rect r, std::uint32_t* out) override;

    int pollFd() const override;
    short pollEvents() const override;
    int pollTimeoutMs() const override;
    void onPollReady() override { process(); }

private:
    // One sampling's request: what it waits on, and the portal it asked.
    struct Request {
        Slot start;      // StartServiceByName, when nothing owned the portal's name
        Slot response;   // the match on the Response signal
        Slot call;       // the Screenshot call's reply
        std::string path;
        std::string portal;
        bool waitingForPortal = false;
    };

    static int onMatchAdded(sd_bus_message* m, void* self, sd_bus_error*);

    bool watchOwner(std::string& whyNot);
    bool checkScreenshot(std::string& whyNot);
    void learnOwner();

    void closeAbandoned();
    void startPortal();
    void ask();
    bool subscribe(const std::string& path);
    void ownerChanged(sd_bus_message* m);
    void started(sd_bus_message* m);
    void replied(sd_bus_message* m);
    void answered(sd_bus_message* m);
    void takePicture(const std::optional<std::string>& uri);
    void fail(const std::string& why);
    void process();
    void lose(int negativeErrno);

    Bus bus_;
    Slot ownerWatch_;
    std::string owner_;           // the portal's unique name; empty while nothing owns it
    ScreenshotState state_;
    ScreenshotState::Ticket ticket_ = 0;
    std::uint64_t deadlineUs_ = 0;
    unsigned tokens_ = 0;
    Request request_;
};

bool PortalSource::connect(std::string& whyNot) {
    if (!watchOwner(whyNot) || !checkScreenshot(whyNot)) return false;
    learnOwner();
    return true;
}

// Before the owner is asked for, so that no change of it is missed.
bool PortalSource::watchOwner(std::string& whyNot) {
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_add_match(bus_.get(), &slot, kOwnerRule, sdbus::callMember<&PortalSource::ownerChanged>, this);
    ownerWatch_.reset(slot);
    if (r < 0) whyNot = "cannot watch the session bus: " + errnoText(r);
    return r >= 0;
}

// Reading the interface's version starts the portal if it is activatable,
// and fails when nothing owns the name or the interface is missing. A portal
// still starting after a while is kept: samplings ask it once it is there.
bool PortalSource::checkScreenshot(std::string& whyNot) {
    BusError error;
    sd_bus_message* get = nullptr;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_call(bus_.get(), &get, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties",
                                           "Get");
    if (r >= 0) r = sd_bus_message_append(get, "ss", kScreenshotInterface, "version");
    if (r >= 0) r = sd_bus_call(bus_.get(), get, kCheckTimeoutUs, &error.error, &reply);
    sd_bus_message_unref(get);
    sd_bus_message_unref(reply);
    if (r >= 0) return true;
    if (r == -ETIMEDOUT || sd_bus_error_has_name(&error.error, SD_BUS_ERROR_TIMEOUT) ||
        sd_bus_error_has_name(&error.error, SD_BUS_ERROR_NO_REPLY)) {
        std::fprintf(stderr, "portal screenshot: %s is slow to start\n", kPortalName);
        return true;
    }
    if (sd_bus_error_has_name(&error.error, SD_BUS_ERROR_SERVICE_UNKNOWN))
        whyNot = std::string(kPortalName) + " has no owner on the session bus and cannot be activated";
    else
        whyNot = std::string(kPortalName) + " offers no Screenshot: " +
                 (sd_bus_error_is_set(&error.error) ? errorText(&error.error) : errnoText(r));
    return false;
}

// Left empty while the portal is still starting: the owner watch tells when it is there.
void PortalSource::learnOwner() {
    sd_bus_message* reply = nullptr;
    const char* owner = nullptr;
    if (sd_bus_call_method(bus_.get(), kBusName, kBusPath, kBusName, "GetNameOwner", nullptr, &reply, "s",
                           kPortalName) >= 0 &&
        sd_bus_message_read(reply, "s", &owner) >= 0)
        owner_ = owner;
    sd_bus_message_unref(reply);
}

void PortalSource::begin(Rect root) {
    closeAbandoned();
    request_ = {};
    ticket_ = state_.begin(root);
    deadlineUs_ = monotonicNowUs() + kAnswerTimeoutUs;
    if (!bus_)
        fail("the session bus connection is lost");
    else if (owner_.empty())
        startPortal();
    else
        ask();
}

// A request still due is closed: the portal then ends any dialog it opened
// for it and sends no answer.
void PortalSource::closeAbandoned() {
    if (!bus_ || !state_.awaits(ticket_) || request_.path.empty()) return;
    sd_bus_message* close = nullptr;
    if (sd_bus_message_new_method_call(bus_.get(), &close, request_.portal.c_str(), request_.path.c_str(),
                                       "org.freedesktop.portal.Request", "Close") >= 0 &&
        sd_bus_message_set_expect_reply(close, 0) >= 0)
        sd_bus_send(bus_.get(), close, nullptr);
    sd_bus_message_unref(close);
}

void PortalSource::startPortal() {
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_call_method_async(bus_.get(), &slot, kBusName, kBusPath, kBusName, "StartServiceByName",
                                           sdbus::callMember<&PortalSource::started>, this, "su", kPortalName, 0u);
    request_.start.reset(slot);
    request_.waitingForPortal = r >= 0;
    if (r < 0) fail("cannot start the portal: " + errnoText(r));
}

void PortalSource::ask() {
    const char* self = nullptr;
    const int named = sd_bus_get_unique_name(bus_.get(), &self);
    if (named < 0) {
        fail("the session bus gave no name: " + errnoText(named));
        return;
    }
    const std::string token = "tintara" + std::to_string(++tokens_);
    request_.portal = owner_;
    if (!subscribe(requestPathOf(self, token))) return;
    // Addressed to the owner that the match trusts, not to whoever owns the name by then.
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_call_method_async(bus_.get(), &slot, request_.portal.c_str(), kPortalPath,
                                           kScreenshotInterface, "Screenshot",
                                           sdbus::callMember<&PortalSource::replied>, this, "sa{sv}", "", 2,
                                           "interactive", "b", 0, "handle_token", "s", token.c_str());
    request_.call.reset(slot);
    if (r < 0) fail("cannot call Screenshot: " + errnoText(r));
}

bool PortalSource::subscribe(const std::string& path) {
    request_.path = path;
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_add_match_async(bus_.get(), &slot, responseRuleOf(request_.portal, path).c_str(),
                                         sdbus::callMember<&PortalSource::answered>, onMatchAdded, this);
    request_.response.reset(slot);
    if (r < 0) fail("cannot watch for the portal's answer: " + errnoText(r));
    return r >= 0;
}

void PortalSource::ownerChanged(sd_bus_message* m) {
    const char* sender = sd_bus_message_get_sender(m);
    const char *name = nullptr, *before = nullptr, *now = nullptr;
    if (!sender || std::strcmp(sender, kBusName) != 0 || sd_bus_message_read(m, "sss", &name, &before, &now) < 0 ||
        std::strcmp(name, kPortalName) != 0)
        return;
    owner_ = now;
    if (request_.waitingForPortal) {
        if (owner_.empty()) return;
        request_.waitingForPortal = false;
        ask();
    } else if (!request_.portal.empty() && owner_ != request_.portal) {
        fail("the portal left the bus");
    }
}

// The name is owned once the start succeeded; the owner's change may have come first.
void PortalSource::started(sd_bus_message* m) {
    if (const sd_bus_error* error = sd_bus_message_get_error(m)) {
        fail("cannot start the portal: " + errorText(error));
    } else if (request_.waitingForPortal && !owner_.empty()) {
        request_.waitingForPortal = false;
        ask();
    }
}

void PortalSource::replied(sd_bus_message* m) {
    if (const sd_bus_error* error = sd_bus_message_get_error(m)) {
        fail("the portal refused the call: " + errorText(error));
        return;
    }
    const char* path = nullptr;
    if (sd_bus_message_read(m, "o", &path) < 0)
        fail("the portal's reply names no request");
    else if (request_.path != path)
        subscribe(path);
}

void PortalSource::answered(sd_bus_message* m) {
    const char* sender = sd_bus_message_get_sender(m);
    const char* path = sd_bus_message_get_path(m);
    if (!sender || sender != request_.portal || owner_ != request_.portal || !path || path != request_.path ||
        !state_.awaits(ticket_))
        return;
    std::uint32_t response = 0;
    if (sd_bus_message_read(m, "u", &response) < 0)
        fail("the portal's answer is malformed");
    else if (response == 0)
        takePicture(uriOf(m));
    else if (response == 1)
        state_.cancelled(ticket_);
    else
        fail("the portal answered " + std::to_string(response));
}

// The file is the caller's to delete once it has been read; a file refused
// may be anyone's and stays.
void PortalSource::takePicture(const std::optional<std::string>& uri) {
    if (!uri) {
        fail("the portal's answer names no picture");
        return;
    }
    const std::optional<std::string> path = pathOfFileUri(*uri);
    if (!path) {
        fail("the portal's picture is not a local file: " + *uri);
        return;
    }
    PictureFile file(*path);
    std::string whyNot;
    std::optional<Picture> picture = file.readPng(whyNot);
    file.deleteIfRead();
    if (picture)
        state_.arrived(ticket_, std::move(*picture));
    else
        fail("cannot read the portal's picture " + *path + ": " + whyNot);
}

void PortalSource::fail(const std::string& why) {
    if (!state_.awaits(ticket_)) return;
    std::fprintf(stderr, "portal screenshot: %s\n", why.c_str());
    state_.failed(ticket_);
}

void PortalSource::process() {
    if (!bus_) return;
    const int r = sdbus::processAll(bus_.get());
    if (r < 0)
        lose(r);
    else if (state_.awaits(ticket_) && monotonicNowUs() >= deadlineUs_)
        fail("the portal did not answer within 30 s");
}

void PortalSource::lose(int negativeErrno) {
    fail("the session bus connection is lost: " + errnoText(negativeErrno));
    request_ = {};
    ownerWatch_.reset();
    bus_.reset();
}

Platform::ScreenRead PortalSource::read(Rect r, std::uint32_t* out) {
    process();
    return state_.read(r, out);
}

int PortalSource::pollFd() const { return sdbus::pollFdOf(bus_.get()); }

short PortalSource::pollEvents() const { return sdbus::pollEventsOf(bus_.get()); }

int PortalSource::pollTimeoutMs() const {
    return sdbus::pollTimeoutMsOf(bus_.get(), state_.awaits(ticket_) ? deadlineUs_ : UINT64_MAX);
}

// Without this handler a match the bus refuses would close the connection.
int PortalSource::onMatchAdded(sd_bus_message* m, void* self, sd_bus_error*) {
    if (const sd_bus_error* error = sd_bus_message_get_error(m))
        static_cast<PortalSource*>(self)->fail("cannot watch for the portal's answer: " + errorText(error));
    return 0;
}

}  // namespace

std::unique_ptr<ScreenSource> openPortal(std::string& whyNot) {
    sd_bus* bus = nullptr;
    const int r = sd_bus_open_user(&bus);
    if (r < 0) {
        whyNot = "no session bus: " + errnoText(r);
        return nullptr;
    }
    auto source = std::make_unique<PortalSource>(Bus(bus));
    if (!source->connect(whyNot)) return nullptr;
    return source;
}

}  // namespace platform::portal
