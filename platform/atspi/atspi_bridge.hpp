// AT-SPI2 over sd-bus: publishes the class library's tree on the session's
// accessibility bus so that screen readers (Orca) and other clients read it,
// with no toolkit. The root object is the application, its children the
// showing windows, theirs the controls. Every node answers Accessible and
// Component; sliders Value, texts Text, pressable controls Action; the root
// Application. Changes go out as the bus's Event signals.
// The connection and its start are in connection.cpp, the events in
// events.cpp, each interface's handlers in its own file over objects.hpp.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/atspi/module.hpp"
#include "platform/sdbus/sdbus.hpp"

namespace platform::atspi {

class AtspiBridge final : public AccessibilityService {
public:
    // Asks the session bus for the accessibility bus and returns; the answer,
    // the connection and the registration follow on the event loop.
    static std::unique_ptr<AtspiBridge> open(AccessibleTree& tree, std::string& whyNot);

    void focused(NodeId node) override;
    void valueChanged(NodeId node) override;
    void textChanged(NodeId node, const std::string& was, const std::string& now) override;
    void selectionChanged(NodeId node, const TextSelection& was) override;
    void nameChanged(NodeId node) override;
    void stateChanged(NodeId node, AccessibleState state, bool set) override;
    void windowActivated(NodeId window, bool active) override;
    void announce(NodeId window, const std::string& text) override;

    int pollFd() const override;
    short pollEvents() const override;
    int pollTimeoutMs() const override;
    void onPollReady() override;
    bool ended() const override { return phase_ == Phase::Ended; }
    std::uint64_t offerKey(const ReaderKey& key) override;
    KeyDecision keyDecision(std::uint64_t ticket) override;

    // For the method handlers.
    AccessibleTree& tree() { return tree_; }
    // The tree's node, or the bridge's own announcement.
    std::optional<AccessibleNode> describe(NodeId node);
    const std::string& uniqueName() const { return uniqueName_; }
    const std::string& desktopName() const { return desktopName_; }
    const std::string& desktopPath() const { return desktopPath_; }
    int applicationId = 0;

private:
    // The start, each step awaited on the event loop: the session bus's
    // answer, the accessibility bus's Hello, the registry's Embed.
    enum class Phase { Asking, Answered, Connecting, Embedding, Published, Ended };

    AtspiBridge(AccessibleTree& tree, sdbus::Bus session);
    sd_bus* polledBus() const { return session_ ? session_.get() : bus_.get(); }
    bool ask(std::string& whyNot);
    void connect();
    void embed();
    bool publish();
    void answered(sd_bus_message* reply);
    void embedded(sd_bus_message* reply);
    void announceActiveWindow();
    void emit(NodeId node, const char* interface, const char* member, const char* detail, int detail1,
              const char* variantType, const void* variantValue, int detail2 = 0);

    // A key sent to the registry, until its decision is asked for.
    struct OfferedKey {
        sdbus::Slot call;
        KeyDecision decision = KeyDecision::Waiting;
    };
    static int keyAnswered(sd_bus_message* reply, void* offered, sd_bus_error*);

    AccessibleTree& tree_;
    std::map<std::uint64_t, OfferedKey> offeredKeys_;
    std::optional<AccessibleNode> announcement_;   // the last one said
    std::uint64_t nextTicket_ = 1;
    Phase phase_ = Phase::Asking;
    std::uint64_t startDeadlineUs_;
    sdbus::Bus session_;   // while it is asked
    sdbus::Bus bus_;       // the accessibility bus
    sdbus::Slot call_;     // the reply awaited during the start
    std::string address_;
    std::string uniqueName_;
    std::string desktopName_;
    std::string desktopPath_ = "/org/a11y/atspi/null";
};

}  // namespace platform::atspi
