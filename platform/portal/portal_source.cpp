// The desktop portal's Screenshot as a screen source, over sd-bus.
//
// Features: each sampling asks the portal for one non-interactive screenshot
// of the whole desktop; its answer is awaited on the program's own poll loop
// through the bus connection's descriptor (no thread, no nested loop), the PNG
// it names is read once and deleted, and reads sample it until the next
// sampling. A request unanswered after 3 s is asked once more; 8 s after the
// press (the first one's startup check included) the portal does not answer. Where the portal asks the user first (the
// permission store holds no answer, and the desktop's backend asks: its
// Screenshot is of version 2 or later), reads say so at once, so that the
// press ends instead of waiting on a dialog that has taken the pointer. A
// refusal is told as one only when the permission store keeps a "no"; a
// failure says its cause where the desktop's files tell it. The startup check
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
// request, unless the user was asked for it: then its answer is awaited. The
// portal leaves its file to the caller. GNOME's first request after its
// backend was activated can go unanswered although the backend saved the
// picture: the first request's answer still counts when it comes late (and
// the second one's picture, coming after, is deleted, not used), and when the
// second one's comes instead, the pictures of the same name that appeared
// beside it since the first was sent are removed too.
// KDE's backend answers 1 (cancelled) when it cannot save its file, though it
// never asks anyone; GNOME answers 2 to a refusal.
#include "platform/portal/portal_source.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/portal/desktop_facts.hpp"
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
constexpr const char* kBackendInterface = "org.freedesktop.impl.portal.Screenshot";
constexpr const char* kKdeBackend = "org.freedesktop.impl.portal.desktop.kde";
constexpr const char* kStoreName = "org.freedesktop.impl.portal.PermissionStore";
constexpr const char* kStorePath = "/org/freedesktop/impl/portal/PermissionStore";
constexpr const char* kBusName = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
constexpr const char* kOwnerRule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.freedesktop.portal.Desktop'";
// GNOME and KDE answer within half a second; a lost request is asked again
// well before the user gives up, and the last word comes within 10 s.
constexpr std::uint64_t kAskAgainUs = 3'000'000;
constexpr std::uint64_t kGiveUpUs = 8'000'000;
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

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

timespec realtimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool notBefore(const timespec& t, const timespec& since) {
    return t.tv_sec > since.tv_sec || (t.tv_sec == since.tv_sec && t.tv_nsec >= since.tv_nsec);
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

// What the permission store keeps for programs outside a sandbox (app "").
enum class Permission { Unknown, Unset, Yes, No };

// The reply to PermissionStore.Lookup: (a{sas} permissions, v data). A table
// or id not there yet is an error of its own: unset.
Permission permissionOf(sd_bus_message* m) {
    if (const sd_bus_error* error = sd_bus_message_get_error(m))
        return sd_bus_error_has_name(error, "org.freedesktop.portal.Error.NotFound") ? Permission::Unset
                                                                                      : Permission::Unknown;
    Permission found = Permission::Unset;
    if (sd_bus_message_enter_container(m, 'a', "{sas}") < 0) return Permission::Unknown;
    while (sd_bus_message_enter_container(m, 'e', "sas") > 0) {
        const char* app = nullptr;
        if (sd_bus_message_read(m, "s", &app) < 0 || sd_bus_message_enter_container(m, 'a', "s") < 0)
            return Permission::Unknown;
        const char* value = nullptr;
        while (sd_bus_message_read(m, "s", &value) > 0)
            if (app[0] == '\0' && found == Permission::Unset) found = std::strcmp(value, "yes") == 0 ? Permission::Yes
                                                                    : std::strcmp(value, "no") == 0  ? Permission::No
                                                                                                      : found;
        if (sd_bus_message_exit_container(m) < 0 || sd_bus_message_exit_container(m) < 0) return Permission::Unknown;
    }
    return found;
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// "DIR/NAME-3.png" -> DIR, NAME: where a backend that numbers its pictures
// put the one it was asked for, and their common name.
std::optional<std::pair<std::string, std::string>> folderAndStemOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || !path.ends_with(".png")) return std::nullopt;
    std::string stem = path.substr(slash + 1, path.size() - slash - 1 - 4);
    const std::size_t dash = stem.rfind('-');
    if (dash != std::string::npos && dash + 1 < stem.size() &&
        stem.find_first_not_of("0123456789", dash + 1) == std::string::npos)
        stem.resize(dash);
    if (stem.empty()) return std::nullopt;
    return std::make_pair(path.substr(0, slash), stem);
}

bool isNumberedName(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem) || !name.ends_with(".png")) return false;
    std::string_view rest = name.substr(stem.size(), name.size() - stem.size() - 4);
    if (rest.empty()) return true;
    return rest.size() > 1 && rest.front() == '-' &&
           rest.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

// The user's own PNG pictures in `folder` named as `stem`'s (NAME.png,
// NAME-N.png) that appeared since `since`, but the one read: what requests
// that went unanswered left. Each is read as a picture before it goes.
void removeLostPictures(const std::string& folder, const std::string& stem, const timespec& since,
                        const std::string& kept) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> lost;
    while (const dirent* entry = readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat status {};
        if (!isNumberedName(entry->d_name, stem) || path == kept || lstat(path.c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != getuid() || !notBefore(status.st_mtim, since))
            continue;
        lost.push_back(path);
    }
    closedir(dir);
    for (const std::string& path : lost) {
        PictureFile file(path);
        std::string whyNot;
        if (file.readPng(whyNot)) {
            file.deleteIfRead();
            std::fprintf(stderr, "portal screenshot: removed %s, left by a request that went unanswered\n",
                         path.c_str());
        }
    }
}

class PortalSource final : public ScreenSource {
public:
    PortalSource(Bus bus, std::uint64_t firstWaitFromUs) : bus_(std::move(bus)), openedUs_(firstWaitFromUs) {}

    // The startup check: the portal answers for Screenshot, and who it is.
    bool connect(std::string& whyNot);

    void begin(Rect root) override;
    Platform::ScreenRead read(Rect r, std::uint32_t* out) override;
    ScreenTrouble trouble() const override { return state_.trouble(); }

    int pollFd() const override;
    short pollEvents() const override;
    int pollTimeoutMs() const override;
    void onPollReady() override { process(); }

private:
    // One request to the portal: what it waits on, and the portal it asked.
    struct Request {
        Slot response;   // the match on the Response signal
        Slot call;       // the Screenshot call's reply
        std::string path;
        std::string portal;
        timespec sent{};
    };

    static int onMatchAdded(sd_bus_message* m, void* self, sd_bus_error*);

    bool watchOwner(std::string& whyNot);
    bool checkScreenshot(std::string& whyNot);
    void learnOwner();
    void learnBackend();

    void closeRequest(const Request& request);
    void startPortal();
    void ask();
    void askAgain();
    void lookUpPermission(Slot& slot, sd_bus_message_handler_t handler);
    bool subscribe(Request& request, const std::string& path);
    void ownerChanged(sd_bus_message* m);
    void started(sd_bus_message* m);
    void replied(sd_bus_message* m);
    void answered(sd_bus_message* m);
    void permissionKnown(sd_bus_message* m);
    void refusalExplained(sd_bus_message* m);
    void backendVersionKnown(sd_bus_message* m);
    void noteIfAsking();
    void cancelledByBackend();
    void takePicture(const std::optional<std::string>& uri);
    void discardPicture(const std::optional<std::string>& uri);
    void fail(const std::string& why, ScreenTrouble trouble = {});
    void checkTime();
    void process();
    void lose(int negativeErrno);

    Bus bus_;
    Slot ownerWatch_;
    std::string owner_;           // the portal's unique name; empty while nothing owns it
    ScreenshotState state_;
    ScreenshotState::Ticket ticket_ = 0;
    std::uint64_t openedUs_ = 0;   // until the first sampling, which the startup check held up
    std::uint64_t startedUs_ = 0;
    unsigned tokens_ = 0;
    Slot start_;                  // StartServiceByName, when nothing owned the portal's name
    bool waitingForPortal_ = false;
    Request request_;
    std::optional<Request> lost_;   // the first request, once asked again
    Slot permissionCall_;
    Permission permission_ = Permission::Unknown;

    // The desktop's backend, as the portal picks it: learnt at the first sampling.
    bool backendLearnt_ = false;
    std::string desktop_;
    std::optional<std::string> backend_;
    Slot backendCall_;
    bool backendAsks_ = false;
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

// The portal asks the user only through a backend whose Screenshot is of
// version 2 or later; its version is asked of the backend itself.
void PortalSource::learnBackend() {
    if (backendLearnt_ || !bus_) return;
    backendLearnt_ = true;
    desktop_ = environment("XDG_CURRENT_DESKTOP");
    backend_ = backendFor(readPortalFolder(portalFolder()), kBackendInterface, desktop_);
    if (!backend_) return;
    sd_bus_slot* slot = nullptr;
    if (sd_bus_call_method_async(bus_.get(), &slot, backend_->c_str(), kPortalPath, "org.freedesktop.DBus.Properties",
                                 "Get", sdbus::callMember<&PortalSource::backendVersionKnown>, this, "ss",
                                 kBackendInterface, "version") >= 0)
        backendCall_.reset(slot);
}

void PortalSource::backendVersionKnown(sd_bus_message* m) {
    std::uint32_t version = 0;
    backendAsks_ = !sd_bus_message_get_error(m) && sd_bus_message_enter_container(m, 'v', "u") > 0 &&
                   sd_bus_message_read(m, "u", &version) > 0 && version >= 2;
    backendCall_.reset();
    noteIfAsking();
}

// A request whose question the user has just answered is kept: its picture
// is on its way, and the backend takes one picture at a time.
void PortalSource::begin(Rect root) {
    const bool keepAsked = state_.asking(ticket_) && !request_.path.empty();
    if (!keepAsked) {
        if (state_.awaits(ticket_)) closeRequest(request_);
        request_ = {};
    }
    if (lost_) closeRequest(*lost_);
    lost_.reset();
    start_.reset();
    waitingForPortal_ = false;
    ticket_ = state_.begin(root);
    // The first sampling's wait began before the startup check it waited on.
    startedUs_ = openedUs_ ? std::exchange(openedUs_, 0) : monotonicNowUs();
    if (!bus_) {
        fail("the session bus connection is lost");
        return;
    }
    learnBackend();
    permission_ = Permission::Unknown;
    lookUpPermission(permissionCall_, sdbus::callMember<&PortalSource::permissionKnown>);
    if (keepAsked)
        return;
    if (owner_.empty())
        startPortal();
    else
        ask();
}

// A request still due is closed: the portal then ends any dialog it opened
// for it and sends no answer.
void PortalSource::closeRequest(const Request& request) {
    if (!bus_ || request.path.empty()) return;
    sd_bus_message* close = nullptr;
    if (sd_bus_message_new_method_call(bus_.get(), &close, request.portal.c_str(), request.path.c_str(),
                                       "org.freedesktop.portal.Request", "Close") >= 0 &&
        sd_bus_message_set_expect_reply(close, 0) >= 0)
        sd_bus_send(bus_.get(), close, nullptr);
    sd_bus_message_unref(close);
}

void PortalSource::lookUpPermission(Slot& slot, sd_bus_message_handler_t handler) {
    sd_bus_slot* call = nullptr;
    if (sd_bus_call_method_async(bus_.get(), &call, kStoreName, kStorePath, kStoreName, "Lookup", handler, this, "ss",
                                 "screenshot", "screenshot") >= 0)
        slot.reset(call);
}

void PortalSource::permissionKnown(sd_bus_message* m) {
    permission_ = permissionOf(m);
    permissionCall_.reset();
    noteIfAsking();
}

// An answer still due, no answer in the store, and a backend that asks: a
// dialog is up, which may have taken the pointer from the program.
void PortalSource::noteIfAsking() {
    if (permission_ == Permission::Unset && backendAsks_ && state_.awaits(ticket_) && !state_.asking(ticket_))
        state_.asksUser(ticket_);
}

void PortalSource::startPortal() {
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_call_method_async(bus_.get(), &slot, kBusName, kBusPath, kBusName, "StartServiceByName",
                                           sdbus::callMember<&PortalSource::started>, this, "su", kPortalName, 0u);
    start_.reset(slot);
    waitingForPortal_ = r >= 0;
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
    request_.sent = realtimeNow();
    if (!subscribe(request_, requestPathOf(self, token))) return;
    // Addressed to the owner that the match trusts, not to whoever owns the name by then.
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_call_method_async(bus_.get(), &slot, request_.portal.c_str(), kPortalPath,
                                           kScreenshotInterface, "Screenshot",
                                           sdbus::callMember<&PortalSource::replied>, this, "sa{sv}", "", 2,
                                           "interactive", "b", 0, "handle_token", "s", token.c_str());
    request_.call.reset(slot);
    if (r < 0) fail("cannot call Screenshot: " + errnoText(r));
}

// The first request stays heard: its answer counts if it comes after all.
void PortalSource::askAgain() {
    std::fprintf(stderr, "portal screenshot: no answer within %llu s, asked again\n",
                 static_cast<unsigned long long>(kAskAgainUs / 1'000'000));
    request_.call.reset();
    lost_ = std::move(request_);
    request_ = {};
    ask();
}

bool PortalSource::subscribe(Request& request, const std::string& path) {
    request.path = path;
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_add_match_async(bus_.get(), &slot, responseRuleOf(request.portal, path).c_str(),
                                         sdbus::callMember<&PortalSource::answered>, onMatchAdded, this);
    request.response.reset(slot);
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
    if (waitingForPortal_) {
        if (owner_.empty()) return;
        waitingForPortal_ = false;
        ask();
    } else if (!request_.portal.empty() && owner_ != request_.portal) {
        fail("the portal left the bus");
    }
}

// The name is owned once the start succeeded; the owner's change may have come first.
void PortalSource::started(sd_bus_message* m) {
    if (const sd_bus_error* error = sd_bus_message_get_error(m)) {
        fail("cannot start the portal: " + errorText(error));
    } else if (waitingForPortal_ && !owner_.empty()) {
        waitingForPortal_ = false;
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
        subscribe(request_, path);
}

void PortalSource::answered(sd_bus_message* m) {
    const char* sender = sd_bus_message_get_sender(m);
    const char* path = sd_bus_message_get_path(m);
    const bool ours = path && ((path == request_.path && sender && sender == request_.portal) ||
                               (lost_ && path == lost_->path && sender && sender == lost_->portal));
    if (!ours || owner_ != sender) return;
    std::uint32_t response = 0;
    if (!state_.awaits(ticket_)) {
        if (sd_bus_message_read(m, "u", &response) >= 0 && response == 0) discardPicture(uriOf(m));
        return;
    }
    if (sd_bus_message_read(m, "u", &response) < 0)
        fail("the portal's answer is malformed");
    else if (response == 0)
        takePicture(uriOf(m));
    else if (response == 1)
        cancelledByBackend();
    else
        lookUpPermission(permissionCall_, sdbus::callMember<&PortalSource::refusalExplained>);
}

// Response 2 is the portal's refusal when the store keeps the user's "no",
// else a failure.
void PortalSource::refusalExplained(sd_bus_message* m) {
    permissionCall_.reset();
    if (permissionOf(m) == Permission::No) {
        std::fprintf(stderr, "portal screenshot: refused; the permission store keeps the answer\n");
        state_.cancelled(ticket_, {ScreenTrouble::Cause::RefusalKept, {}});
    } else {
        fail("the portal answered 2");
    }
}

// KDE's backend never asks: its 1 says that it could not save its picture,
// which it does into the folder of pictures.
void PortalSource::cancelledByBackend() {
    if (backend_ != kKdeBackend) {
        state_.cancelled(ticket_);
        return;
    }
    const std::string folder = picturesFolder();
    if (!isFolder(folder))
        fail("the portal answered 1: there is no " + folder + " to save into",
             {ScreenTrouble::Cause::NoPicturesFolder, folder});
    else
        fail("the portal answered 1");
}

// The other request's picture, when the first answer already counted.
void PortalSource::discardPicture(const std::optional<std::string>& uri) {
    const std::optional<std::string> path = uri ? pathOfFileUri(*uri) : std::nullopt;
    if (!path) return;
    PictureFile file(*path);
    std::string whyNot;
    if (file.readPng(whyNot)) file.deleteIfRead();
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
    if (!picture) {
        fail("cannot read the portal's picture " + *path + ": " + whyNot);
        return;
    }
    if (lost_)
        if (const auto place = folderAndStemOf(*path)) removeLostPictures(place->first, place->second, lost_->sent, *path);
    state_.arrived(ticket_, std::move(*picture));
}

void PortalSource::fail(const std::string& why, ScreenTrouble trouble) {
    if (!state_.awaits(ticket_)) return;
    std::fprintf(stderr, "portal screenshot: %s\n", why.c_str());
    state_.failed(ticket_, std::move(trouble));
}

// A question put to the user has no deadline: the user answers it.
void PortalSource::checkTime() {
    if (!state_.awaits(ticket_) || state_.asking(ticket_)) return;
    const std::uint64_t waited = monotonicNowUs() - startedUs_;
    if (waited >= kGiveUpUs) {
        if (!backend_)
            fail("the portal did not answer: it has no backend for the desktop \"" + desktop_ + "\"",
                 {ScreenTrouble::Cause::NoPortalBackend, desktop_});
        else
            fail("the portal did not answer", {ScreenTrouble::Cause::PortalSilent, {}});
    } else if (waited >= kAskAgainUs && !lost_ && !waitingForPortal_) {
        askAgain();
    }
}

void PortalSource::process() {
    if (!bus_) return;
    const int r = sdbus::processAll(bus_.get());
    if (r < 0)
        lose(r);
    else
        checkTime();
}

void PortalSource::lose(int negativeErrno) {
    fail("the session bus connection is lost: " + errnoText(negativeErrno));
    request_ = {};
    lost_.reset();
    permissionCall_.reset();
    backendCall_.reset();
    start_.reset();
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
    std::uint64_t deadline = UINT64_MAX;
    if (state_.awaits(ticket_) && !state_.asking(ticket_))
        deadline = startedUs_ + (lost_ || waitingForPortal_ ? kGiveUpUs : kAskAgainUs);
    return sdbus::pollTimeoutMsOf(bus_.get(), deadline);
}

// Without this handler a match the bus refuses would close the connection.
int PortalSource::onMatchAdded(sd_bus_message* m, void* self, sd_bus_error*) {
    if (const sd_bus_error* error = sd_bus_message_get_error(m))
        static_cast<PortalSource*>(self)->fail("cannot watch for the portal's answer: " + errorText(error));
    return 0;
}

}  // namespace

std::unique_ptr<ScreenSource> openPortal(std::string& whyNot, std::uint64_t firstWaitFromUs) {
    sd_bus* bus = nullptr;
    const int r = sd_bus_open_user(&bus);
    if (r < 0) {
        whyNot = "no session bus: " + errnoText(r);
        return nullptr;
    }
    auto source = std::make_unique<PortalSource>(Bus(bus), firstWaitFromUs ? firstWaitFromUs : monotonicNowUs());
    if (!source->connect(whyNot)) return nullptr;
    return source;
}

}  // namespace platform::portal
