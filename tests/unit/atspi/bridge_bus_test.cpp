// The accessibility module's start on real message buses: private
// dbus-daemons for the session and the accessibility bus, with stand-ins for
// the accessibility bus's launcher and the registry made here, and the module
// opened as the X11 backend opens it and driven as its loop drives it (poll on
// the service's descriptor, woken when it is ready or its time is up).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/atspi/module.hpp"
#include "platform/sdbus/sdbus.hpp"

namespace {

using platform::AccessibleNode;
using platform::NodeId;
using platform::sdbus::Bus;
using Clock = std::chrono::steady_clock;

// Each runUntil gives up after this long and returns whatever its condition says then, so a wait
// that never ends fails its assertion instead of hanging the run.
constexpr auto kDeadline = std::chrono::seconds(20);
// The registry's Socket answers Embed at this path, and Embed's reply names this same path.
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";

// A dbus-daemon with the system's session configuration, of this test alone.
class PrivateBus {
public:
    // The daemon forks and prints its address and then its pid, one per line, into the pipe. If
    // popen or a read fails, the address stays empty or the pid stays 0. SetUp then stops on the
    // empty address, and end() signals nothing.
    PrivateBus() {
        std::FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!out) return;
        char line[512] = {};
        if (std::fgets(line, sizeof line, out)) address_ = line;
        if (std::fgets(line, sizeof line, out)) pid_ = std::atoi(line);
        pclose(out);
        // Strips the newline. On an empty address, find_last_not_of gives npos, npos + 1 wraps to
        // 0, and the address stays empty.
        address_.erase(address_.find_last_not_of('\n') + 1);
    }
    ~PrivateBus() { end(); }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }
    // Zeroing the pid lets a test end a daemon early, to make its bus go away, without the
    // destructor signalling that pid again.
    void end() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        pid_ = 0;
    }

    // A connection of the test's own, owning `name` when one is given.
    sd_bus* connect(const char* name = nullptr) {
        sd_bus* bus = nullptr;
        if (sd_bus_new(&bus) < 0) return nullptr;
        sd_bus_set_address(bus, address_.c_str());
        // Bus-client mode registers with the daemon on start, which a connection needs before it
        // can own a name. On a failed start or name request the connection is dropped, and
        // sd_bus_unref's null result is what the caller gets.
        sd_bus_set_bus_client(bus, 1);
        if (sd_bus_start(bus) < 0 || (name && sd_bus_request_name(bus, name, 0) < 0)) bus = sd_bus_unref(bus);
        return bus;
    }

private:
    std::string address_;
    int pid_ = 0;
};

// An application of one active window whose button has the focus.
class OneWindow : public platform::AccessibleTree {
public:
    std::string applicationName() override { return "Probe"; }
    // The application holds window 1, which holds button 2, and no other node has children.
    std::vector<NodeId> children(NodeId node) override {
        if (node == platform::kApplicationNode) return {1};
        if (node == 1) return {2};
        return {};
    }
    std::optional<AccessibleNode> describe(NodeId node) override {
        AccessibleNode n;
        n.id = node;
        if (node == 1) {
            n.role = platform::Role::Window;
            n.states = platform::kStateActive | platform::kStateShowing;
        } else if (node == 2) {
            n.parent = 1;
            n.role = platform::Role::PushButton;
            n.states = platform::kStateFocusable | platform::kStateFocused | platform::kStateShowing;
        } else {
            return std::nullopt;
        }
        return n;
    }
    std::optional<NodeId> nodeAt(NodeId, platform::Point) override { return std::nullopt; }
    bool setValue(NodeId, double) override { return false; }
    bool doAction(NodeId, int) override { return false; }
    bool grabFocus(NodeId) override { return false; }
    std::vector<platform::Rect> characterBounds(NodeId) override { return {}; }
    bool setCaret(NodeId, int) override { return false; }
};

// What the launcher's stand-in answers to GetAddress: an error, or an address.
struct Launcher {
    // nullopt makes GetAddress reply with an error. A value, even an empty one, is sent back as
    // the address.
    std::optional<std::string> address;
};

int getAddress(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const Launcher& launcher = *static_cast<const Launcher*>(userdata);
    if (!launcher.address) return sd_bus_error_set(error, "org.freedesktop.DBus.Error.Failed", "no bus");
    return sd_bus_reply_method_return(m, "s", launcher.address->c_str());
}

const sd_bus_vtable kLauncherVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetAddress", "", "s", getAddress, 0),
    SD_BUS_VTABLE_END,
};

// The registry's stand-in embeds whatever asks, as the desktop's child, and
// keeps the name it was asked by.
int embed(sd_bus_message* m, void* embeddedName, sd_bus_error*) {
    const char* name = nullptr;
    const char* path = nullptr;
    // Reads the caller's bus name and object path. The name is kept so the announcement test can
    // call the caller back by that name. The reply is a fixed name with kRootPath.
    const int r = sd_bus_message_read(m, "(so)", &name, &path);
    if (r < 0) return r;
    *static_cast<std::string*>(embeddedName) = name;
    return sd_bus_reply_method_return(m, "(so)", ":1.1", kRootPath);
}

const sd_bus_vtable kRegistryVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Embed", "(so)", "(so)", embed, 0),
    SD_BUS_VTABLE_END,
};

// The registry's device event controller, reading the event as the real one
// does: it hears every key a bridge
// offers, consumes "Insert" (a reader's own key), and keeps its answer to
// "hang" for ever, as a reader that hangs would.
struct KeyController {
    std::vector<std::string> heard;   // "press Insert 0xff63"
    // Calls held without a reply. Each gets an added reference so it outlives its handler. The
    // destructor drops them still unanswered, so the caller's own wait decides those keys.
    std::vector<sd_bus_message*> unanswered;
    ~KeyController() {
        for (sd_bus_message* m : unanswered) sd_bus_message_unref(m);
    }
};

int notifyListeners(sd_bus_message* m, void* userdata, sd_bus_error*) {
    KeyController& controller = *static_cast<KeyController*>(userdata);
    std::uint32_t type = 0;
    std::int32_t keysym = 0, keycode = 0, modifiers = 0, time = 0;
    const char* text = nullptr;
    int typesText = 0;
    // The event is type, keysym, keycode, modifiers, time, text and a flag. A type of 0 is
    // recorded as a press and any other type as a release; %#x turns the keysym 'h' into 0x68.
    const int r = sd_bus_message_read(m, "(uiiiisb)", &type, &keysym, &keycode, &modifiers, &time, &text, &typesText);
    if (r < 0) return r;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%#x", static_cast<unsigned>(keysym));
    controller.heard.push_back(std::string(type == 0 ? "press " : "release ") + text + " " + hex);
    if (std::string(text) == "hang") {
        // Returning 1 with no reply leaves the call open, so the caller gets no answer for this
        // key until its own wait runs out.
        controller.unanswered.push_back(sd_bus_message_ref(m));
        return 1;
    }
    // Replies true, meaning consumed, only for the text "Insert", for presses and releases alike.
    return sd_bus_reply_method_return(m, "b", std::string(text) == "Insert");
}

const sd_bus_vtable kKeyControllerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("NotifyListenersSync", "(uiiiisb)", "b", notifyListeners, 0),
    SD_BUS_VTABLE_END,
};

// An event as a reader hears it: interface.member, path, detail1.
int hear(sd_bus_message* m, void* userdata, sd_bus_error*) {
    const char* detail = nullptr;
    int detail1 = 0;
    // Reads the leading string detail and int detail1. A failed read leaves detail null, written
    // as empty, so the entry holds two spaces, as in "Focus /org/a11y/atspi/accessible/2  0".
    // Returning 0 leaves the signal to any other handler.
    sd_bus_message_read(m, "si", &detail, &detail1);
    static_cast<std::vector<std::string>*>(userdata)->push_back(std::string(sd_bus_message_get_member(m)) + " " +
                                                                sd_bus_message_get_path(m) + " " +
                                                                (detail ? detail : "") + " " + std::to_string(detail1));
    return 0;
}

class AtspiBridgeBus : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(session.address().empty()) << "no dbus-daemon";
        const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        savedAddress = before ? std::optional<std::string>(before) : std::nullopt;
        // The old value is saved for TearDown, and the variable names the private session bus
        // before the module is loaded.
        setenv("DBUS_SESSION_BUS_ADDRESS", session.address().c_str(), 1);
        // RTLD_NOW resolves every symbol at load, so a module with an unresolved symbol fails here
        // with dlerror's reason.
        module = dlopen(ACCESSIBILITY_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(module) << dlerror();
        open = reinterpret_cast<platform::OpenAccessibility>(dlsym(module, platform::kOpenAccessibilitySymbol));
        ASSERT_TRUE(open);
    }

    void TearDown() override {
        // The service is destroyed first, while the module holding its code is still loaded. Then
        // the variable is put back, or cleared if it had no value before.
        service.reset();
        if (module) dlclose(module);
        if (savedAddress)
            setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // The launcher's stand-in on the session bus.
    void startLauncher(std::optional<std::string> address) {
        launcher.address = std::move(address);
        // Owning org.a11y.Bus on the session bus is what makes this connection the launcher.
        // Replacing launcherBus drops any earlier connection and frees its name.
        launcherBus.reset(session.connect("org.a11y.Bus"));
        ASSERT_TRUE(launcherBus);
        ASSERT_GE(sd_bus_add_object_vtable(launcherBus.get(), nullptr, "/org/a11y/bus", "org.a11y.Bus",
                                           kLauncherVtable, &launcher),
                  0);
    }

    // The registry's stand-in on the accessibility bus, which also hears every event.
    void startRegistry() {
        registryBus.reset(accessibility.connect("org.a11y.atspi.Registry"));
        ASSERT_TRUE(registryBus);
        ASSERT_GE(sd_bus_add_object_vtable(registryBus.get(), nullptr, kRootPath, "org.a11y.atspi.Socket",
                                           kRegistryVtable, &embeddedName),
                  0);
        ASSERT_GE(sd_bus_add_object_vtable(registryBus.get(), nullptr, "/org/a11y/atspi/registry/deviceeventcontroller",
                                           "org.a11y.atspi.DeviceEventController", kKeyControllerVtable, &keys),
                  0);
        // hear records signals from any sender under the accessible path namespace, so heard keeps
        // the events in the order they arrive.
        ASSERT_GE(sd_bus_add_match(registryBus.get(), nullptr,
                                   "type='signal',path_namespace='/org/a11y/atspi/accessible'", hear, &heard),
                  0);
    }

    void openService() {
        std::string whyNot;
        // open takes the tree and a string for the reason it fails. A null service stops the test
        // with that reason.
        service.reset(open(&tree, &whyNot));
        ASSERT_TRUE(service) << whyNot;
    }

    // Turns of the program's loop, the stand-ins answering between them, until `done`.
    template <class Done>
    bool runUntil(Done done) {
        for (const auto end = Clock::now() + kDeadline; Clock::now() < end;) {
            if (done()) return true;
            const int asked = service->pollTimeoutMs();
            pollfd fd{service->pollFd(), service->pollEvents(), 0};
            // The service's timeout is capped at 10 ms, and a negative one becomes 10, so the
            // test's launcher and registry get frequent turns: a timeout of 250 waits 10, and one
            // of 3 waits 3.
            const int ready = poll(&fd, 1, asked < 0 || asked > 10 ? 10 : asked);
            // The timeout is read again because a timer not yet due before the wait may be due
            // after it, even if the descriptor stayed quiet.
            if (ready > 0 || service->pollTimeoutMs() == 0) service->onPollReady();
            for (sd_bus* bus : {launcherBus.get(), registryBus.get()})
                if (bus) platform::sdbus::processAll(bus);
        }
        // One last check after the deadline, so a condition met on the final turn still counts.
        return done();
    }

    bool heardEvent(const std::string& event) {
        for (const std::string& e : heard)
            if (e == event) return true;
        return false;
    }

    PrivateBus session;
    PrivateBus accessibility;
    std::optional<std::string> savedAddress;
    void* module = nullptr;
    platform::OpenAccessibility open = nullptr;
    OneWindow tree;
    Launcher launcher;
    Bus launcherBus;
    Bus registryBus;
    std::vector<std::string> heard;
    KeyController keys;
    std::string embeddedName;
    // Declared last so it is destroyed first, before the tree it reads, the connections and the
    // daemons. TearDown resets it even earlier, before dlclose.
    std::unique_ptr<platform::AccessibilityService> service;
};

TEST_F(AtspiBridgeBus, EndsWhereTheSessionBusNamesNoAccessibilityBus) {
    struct Case {
        const char* what;
        bool launcher;
        std::optional<std::string> address;
    };
    // The three cases have no owner of org.a11y.Bus, a launcher that replies with an error, and an
    // empty address. Resetting launcherBus at the end of each case frees the name for the next
    // one.
    for (const Case& c : {Case{"nothing owns org.a11y.Bus", false, std::nullopt},
                          Case{"the launcher fails", true, std::nullopt}, Case{"the address is empty", true, ""}}) {
        SCOPED_TRACE(c.what);
        if (c.launcher) startLauncher(c.address);
        openService();
        EXPECT_FALSE(service->ended()) << "the answer comes on the loop";
        EXPECT_TRUE(runUntil([&] { return service->ended(); }));
        EXPECT_EQ(service->pollFd(), -1);
        launcherBus.reset();
    }
}

// The window was made active, and the focus given, before the registry answered.
TEST_F(AtspiBridgeBus, OnceEmbeddedTheActiveWindowAndItsFocusAreTold) {
    startLauncher(accessibility.address());
    startRegistry();
    openService();
    // Both calls come before any loop turn, so the registry has not yet answered Embed. The
    // expected list shows both are told afterwards, in order, with the focus sent as a state
    // change and then a Focus event.
    service->windowActivated(1, true);
    service->focused(2);
    ASSERT_TRUE(runUntil([&] { return heardEvent("Focus /org/a11y/atspi/accessible/2  0"); }));
    EXPECT_FALSE(service->ended());
    EXPECT_EQ(heard, (std::vector<std::string>{"Activate /org/a11y/atspi/accessible/1  0",
                                               "StateChanged /org/a11y/atspi/accessible/2 focused 1",
                                               "Focus /org/a11y/atspi/accessible/2  0"}));
}

TEST_F(AtspiBridgeBus, EndsWhenTheRegistryRefusesOrTheBusGoesAway) {
    startLauncher(accessibility.address());
    openService();
    // Nothing owns the registry's name yet, so Embed fails.
    EXPECT_TRUE(runUntil([&] { return service->ended(); })) << "no registry: Embed fails";

    startRegistry();
    // This replaces the ended service. The first event heard shows it is embedded before the
    // registry's connection and daemon are taken away.
    openService();
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    registryBus.reset();
    accessibility.end();
    EXPECT_TRUE(runUntil([&] { return service->ended(); }));
}

platform::ReaderKey key(const char* text, std::uint32_t keysym, bool press = true) {
    platform::ReaderKey k;
    k.press = press;
    k.keysym = keysym;
    k.keycode = 42;
    k.text = text;
    return k;
}

// Keys go to the registry as they come; each is decided by its own answer,
// a reader's own key consumed, the others passed; a hanging reader costs a
// key only the short wait, after which it passes.
TEST_F(AtspiBridgeBus, KeysGoToTheRegistryFirstAndPassUnlessAReaderConsumesThem) {
    startLauncher(accessibility.address());
    startRegistry();
    openService();
    // An offer that cannot reach a reader returns 0 at once.
    EXPECT_EQ(service->offerKey(key("a", 'a')), 0u) << "before the root is embedded no reader can be asked";
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));

    // The four keys go out back to back, each with its own id. The controller hears them in that
    // order, with the release of Insert as an event of its own.
    const std::uint64_t insert = service->offerKey(key("Insert", 0xff63));
    const std::uint64_t released = service->offerKey(key("Insert", 0xff63, false));
    const std::uint64_t tab = service->offerKey(key("Tab", 0xff09));
    const std::uint64_t hang = service->offerKey(key("hang", 'h'));
    EXPECT_EQ(service->keyDecision(insert), platform::KeyDecision::Waiting) << "the answer comes on the loop";
    ASSERT_TRUE(runUntil([&] { return keys.heard.size() == 4; }));
    EXPECT_EQ(keys.heard, (std::vector<std::string>{"press Insert 0xff63", "release Insert 0xff63",
                                                    "press Tab 0xff09", "press hang 0x68"}));

    platform::KeyDecision decision = platform::KeyDecision::Waiting;
    // By the time Insert is decided, the release and Tab are decided too. The release is consumed
    // because the controller answers by text alone.
    ASSERT_TRUE(runUntil([&] { return (decision = service->keyDecision(insert)) != platform::KeyDecision::Waiting; }));
    EXPECT_EQ(decision, platform::KeyDecision::Consumed);
    EXPECT_EQ(service->keyDecision(released), platform::KeyDecision::Consumed);
    EXPECT_EQ(service->keyDecision(tab), platform::KeyDecision::Passed);
    EXPECT_EQ(service->keyDecision(insert), platform::KeyDecision::Passed) << "a decision is told once";

    // hang is decided only when the service's own wait runs out, while the controller still holds
    // the call unanswered.
    ASSERT_TRUE(runUntil([&] { return (decision = service->keyDecision(hang)) != platform::KeyDecision::Waiting; }));
    EXPECT_EQ(decision, platform::KeyDecision::Passed) << "no answer in time";
    EXPECT_EQ(keys.unanswered.size(), 1u);
}

// Keys waiting for a registry that goes away pass.
TEST_F(AtspiBridgeBus, KeysWaitingWhenTheBusGoesAwayPass) {
    startLauncher(accessibility.address());
    startRegistry();
    openService();
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    const std::uint64_t hang = service->offerKey(key("hang", 'h'));
    ASSERT_TRUE(runUntil([&] { return keys.heard.size() == 1; }));
    // With hang still unanswered, the registry's connection and daemon go away. Once the service
    // has ended, the waiting key is passed and new offers get 0.
    registryBus.reset();
    accessibility.end();
    ASSERT_TRUE(runUntil([&] { return service->ended(); }));
    EXPECT_EQ(service->keyDecision(hang), platform::KeyDecision::Passed);
    EXPECT_EQ(service->offerKey(key("a", 'a')), 0u);
}

// What Orca 43 speaks, a notification that becomes showing, and what newer
// readers take, the window's announcement.
TEST_F(AtspiBridgeBus, AnAnnouncementIsAShowingNotificationAndAnAnnouncementEvent) {
    startLauncher(accessibility.address());
    startRegistry();
    openService();
    ASSERT_TRUE(runUntil([&] { return heardEvent("Focus /org/a11y/atspi/accessible/2  0"); }));
    // The startup events end with the focus, so clearing them here leaves only what announce
    // sends.
    heard.clear();
    service->announce(1, "Kopiert: #FF8000");
    ASSERT_TRUE(runUntil([&] { return heard.size() == 2; }));
    // The announcement is told twice: node 4294967295 becomes showing, and window 1 gets an
    // Announcement event with detail1 1.
    EXPECT_EQ(heard, (std::vector<std::string>{"StateChanged /org/a11y/atspi/accessible/4294967295 showing 1",
                                               "Announcement /org/a11y/atspi/accessible/1  1"}));

    std::uint32_t role = 0;
    std::string name;
    const char* path = "/org/a11y/atspi/accessible/4294967295";
    // The registry's connection asks that node for its role and Name, addressed to the name Embed
    // recorded. The calls are asynchronous, so the replies arrive while runUntil turns the
    // service's loop, and each callback writes into its userdata.
    ASSERT_GE(sd_bus_call_method_async(
                  registryBus.get(), nullptr, embeddedName.c_str(), path, "org.a11y.atspi.Accessible", "GetRole",
                  [](sd_bus_message* m, void* into, sd_bus_error*) {
                      return sd_bus_message_read(m, "u", static_cast<std::uint32_t*>(into));
                  },
                  &role, ""),
              0);
    ASSERT_GE(sd_bus_call_method_async(
                  registryBus.get(), nullptr, embeddedName.c_str(), path, "org.freedesktop.DBus.Properties", "Get",
                  [](sd_bus_message* m, void* into, sd_bus_error*) {
                      const char* text = nullptr;
                      const int r = sd_bus_message_read(m, "v", "s", &text);
                      if (r > 0) *static_cast<std::string*>(into) = text;
                      return r;
                  },
                  &name, "ss", "org.a11y.atspi.Accessible", "Name"),
              0);
    // role starts at 0 and name starts empty, so this waits until both replies have arrived.
    ASSERT_TRUE(runUntil([&] { return role != 0 && !name.empty(); }));
    EXPECT_EQ(role, 101u) << "notification";
    EXPECT_EQ(name, "Kopiert: #FF8000");
}

}  // namespace
