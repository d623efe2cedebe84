// The bridge's connection. Start, without waiting anywhere: org.a11y.Bus.GetAddress
// goes to the session bus (asked without activation, so no accessibility bus
// is started); its answer, the accessibility bus's Hello and the registry's
// Socket.Embed, which answers the desktop as the root's parent, each come on
// the event loop. No answer within the start's time, an error, an empty
// address or a bus that goes away ends the service. Events before the root is
// embedded reach nobody; once it is, the active window and its focus are told
// again, as a reader listening from the start would have heard them. Keys go
// to the readers through the registry while the bridge is published.
#include "platform/atspi/atspi_bridge.hpp"

#include <cstring>
#include <utility>

#include "platform/atspi/atspi_text.hpp"
#include "platform/atspi/objects.hpp"
#include "platform/atspi/protocol.hpp"

namespace platform::atspi {

namespace {

// From the question to the registry's answer: the start then has failed.
constexpr std::uint64_t kStartTimeoutUs = 10'000'000;
// A reader that has not decided on a key by then lets it pass: the user
// never waits longer for a reader that hangs.
constexpr std::uint64_t kKeyTimeoutUs = 200'000;
// The registry's key events: press and release.
enum : std::uint32_t { kKeyPressed = 0, kKeyReleased = 1 };

}  // namespace

AtspiBridge::AtspiBridge(AccessibleTree& tree, sdbus::Bus session)
    : tree_(tree), startDeadlineUs_(sdbus::monotonicNowUs() + kStartTimeoutUs), session_(std::move(session)) {}

std::unique_ptr<AtspiBridge> AtspiBridge::open(AccessibleTree& tree, std::string& whyNot) {
    sd_bus* session = nullptr;
    const int r = sd_bus_open_user(&session);
    sdbus::Bus sessionBus(session);
    if (r < 0) {
        whyNot = "no D-Bus session: " + std::string(std::strerror(-r));
        return nullptr;
    }
    std::unique_ptr<AtspiBridge> bridge(new AtspiBridge(tree, std::move(sessionBus)));
    if (!bridge->ask(whyNot)) return nullptr;
    return bridge;
}

// Asked without activation: where no accessibility bus runs, none is started.
bool AtspiBridge::ask(std::string& whyNot) {
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(session_.get(), &call, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                           "GetAddress");
    const sdbus::Message question(call);
    if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
    sd_bus_slot* slot = nullptr;
    if (r >= 0)
        r = sd_bus_call_async(session_.get(), &slot, call, sdbus::callMember<&AtspiBridge::answered>, this,
                              kStartTimeoutUs);
    call_.reset(slot);
    if (r < 0) whyNot = "cannot ask for the accessibility bus: " + std::string(std::strerror(-r));
    return r >= 0;
}

// An error (nothing owns org.a11y.Bus, the call timed out) or an empty address: no accessibility bus.
void AtspiBridge::answered(sd_bus_message* reply) {
    const char* address = nullptr;
    if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "s", &address) > 0 && address &&
        *address) {
        address_ = address;
        phase_ = Phase::Answered;
    } else {
        phase_ = Phase::Ended;
    }
}

// The session bus is let go: from here on only the accessibility bus is polled.
void AtspiBridge::connect() {
    call_.reset();
    session_.reset();
    sd_bus* bus = nullptr;
    int r = sd_bus_new(&bus);
    bus_.reset(bus);
    if (r >= 0) r = sd_bus_set_address(bus, address_.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
    phase_ = r >= 0 ? Phase::Connecting : Phase::Ended;
}

// Once the bus has said Hello, the unique name is known without waiting.
void AtspiBridge::embed() {
    const char* unique = nullptr;
    int r = sd_bus_get_unique_name(bus_.get(), &unique);
    if (r >= 0 && unique) uniqueName_ = unique;
    if (r >= 0 && !publish()) r = -1;
    sd_bus_slot* slot = nullptr;
    if (r >= 0)
        r = sd_bus_call_method_async(bus_.get(), &slot, kRegistryName, kRootPath, "org.a11y.atspi.Socket",
                                     "Embed", sdbus::callMember<&AtspiBridge::embedded>, this, "(so)",
                                     uniqueName_.c_str(), kRootPath);
    call_.reset(slot);
    phase_ = r >= 0 ? Phase::Embedding : Phase::Ended;
}

bool AtspiBridge::publish() {
    sd_bus* bus = bus_.get();
    const std::pair<const char*, const sd_bus_vtable*> interfaces[] = {
        {kAccessibleInterface, kAccessibleVtable},
        {kApplicationInterface, kApplicationVtable},
        {kComponentInterface, kComponentVtable},
        {kValueInterface, kValueVtable},
        {kTextInterface, kTextVtable},
        {kActionInterface, kActionVtable},
    };
    int r = 0;
    for (const auto& [name, vtable] : interfaces)
        if (r >= 0) r = sd_bus_add_fallback_vtable(bus, nullptr, kAccessiblePrefix, name, vtable, findObject, this);
    if (r >= 0)
        r = sd_bus_add_object_vtable(bus, nullptr, kCachePath, kCacheInterface, kCacheVtable, this);
    return r >= 0;
}

// The registry answers the desktop, which is the root's parent.
void AtspiBridge::embedded(sd_bus_message* reply) {
    const char* name = nullptr;
    const char* path = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "(so)", &name, &path) <= 0) {
        phase_ = Phase::Ended;
        return;
    }
    desktopName_ = name;
    desktopPath_ = path;
    phase_ = Phase::Published;
    announceActiveWindow();
}

// What a reader listening from the start has heard by now: the window that
// is active, and the control that has the focus in it.
void AtspiBridge::announceActiveWindow() {
    for (const NodeId window : tree_.children(kApplicationNode)) {
        const auto w = tree_.describe(window);
        if (!w || !(w->states & kStateActive)) continue;
        windowActivated(window, true);
        for (const NodeId control : tree_.children(window)) {
            const auto c = tree_.describe(control);
            if (!c || !(c->states & kStateFocused)) continue;
            stateChanged(control, kStateFocused, true);
            focused(control);
        }
    }
}

// As a toolkit's bridge does, through the registry, which asks each reader
// listening for keys in turn and answers whether one of them consumed it.
// The registry reads the event as (uiiiisb), whatever its introspection
// data says ((uiuuisb)), and refuses the latter as invalid arguments.
std::uint64_t AtspiBridge::offerKey(const ReaderKey& key) {
    if (phase_ != Phase::Published) return 0;
    const std::uint64_t ticket = nextTicket_++;
    OfferedKey& offered = offeredKeys_[ticket];
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus_.get(), &call, kRegistryName,
                                           "/org/a11y/atspi/registry/deviceeventcontroller",
                                           "org.a11y.atspi.DeviceEventController", "NotifyListenersSync");
    const sdbus::Message question(call);
    if (r >= 0)
        r = sd_bus_message_append(call, "(uiiiisb)", key.press ? kKeyPressed : kKeyReleased,
                                  static_cast<std::int32_t>(key.keysym), static_cast<std::int32_t>(key.keycode),
                                  static_cast<std::int32_t>(key.modifiers),
                                  static_cast<std::int32_t>(key.timeMs), key.text.c_str(), key.typesText ? 1 : 0);
    sd_bus_slot* slot = nullptr;
    if (r >= 0) r = sd_bus_call_async(bus_.get(), &slot, call, keyAnswered, &offered, kKeyTimeoutUs);
    offered.call.reset(slot);
    if (r < 0) offered.decision = KeyDecision::Passed;
    return ticket;
}

// An error, the time running out among them, lets the key pass.
int AtspiBridge::keyAnswered(sd_bus_message* reply, void* offered, sd_bus_error*) {
    int consumed = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "b", &consumed) <= 0)
        consumed = 0;
    static_cast<OfferedKey*>(offered)->decision = consumed ? KeyDecision::Consumed : KeyDecision::Passed;
    return 0;
}

KeyDecision AtspiBridge::keyDecision(std::uint64_t ticket) {
    const auto it = offeredKeys_.find(ticket);
    if (it == offeredKeys_.end()) return KeyDecision::Passed;
    const KeyDecision decision = ended() ? KeyDecision::Passed : it->second.decision;
    if (decision != KeyDecision::Waiting) offeredKeys_.erase(it);
    return decision;
}

int AtspiBridge::pollFd() const { return ended() ? -1 : sdbus::pollFdOf(polledBus()); }

short AtspiBridge::pollEvents() const { return sdbus::pollEventsOf(polledBus()); }

int AtspiBridge::pollTimeoutMs() const {
    if (ended()) return -1;
    return sdbus::pollTimeoutMsOf(polledBus(), phase_ == Phase::Published ? UINT64_MAX : startDeadlineUs_);
}

// The step that an answer allows is taken after the bus has handled it, not
// inside its callback. A bus that fails ends the service: the program goes on
// without readers.
void AtspiBridge::onPollReady() {
    if (ended()) return;
    if (sdbus::processAll(polledBus()) < 0) phase_ = Phase::Ended;
    if (phase_ == Phase::Answered) connect();
    if (phase_ == Phase::Connecting && sd_bus_is_ready(bus_.get()) > 0) embed();
    if (phase_ != Phase::Published && sdbus::monotonicNowUs() >= startDeadlineUs_) phase_ = Phase::Ended;
}

}   // namespace platform::atspi
