// AT-SPI2 over sd-bus: publishes the class library's tree on the session's
// accessibility bus so that screen readers (Orca) and other clients read it,
// with no toolkit. The root object is the application, its children the
// showing windows, theirs the controls. Every node answers Accessible and
// Component; sliders Value, texts Text, pressable controls Action; the root
// Application. Changes go out as the bus's Event signals.
#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

#include "platform/atspi/module.hpp"

namespace platform::atspi {

struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusUnref>;

class AtspiBridge final : public AccessibilityService {
public:
    // Asks the session bus for the accessibility bus, connects and registers.
    static std::unique_ptr<AtspiBridge> open(AccessibleTree& tree, std::string& whyNot);

    void focused(NodeId node) override;
    void valueChanged(NodeId node) override;
    void nameChanged(NodeId node) override;
    void stateChanged(NodeId node, AccessibleState state, bool set) override;
    void windowActivated(NodeId window, bool active) override;

    int pollFd() const override;
    short pollEvents() const override;
    int pollTimeoutMs() const override;
    void onPollReady() override;

    // For the method handlers.
    AccessibleTree& tree() { return tree_; }
    const std::string& uniqueName() const { return uniqueName_; }
    const std::string& desktopName() const { return desktopName_; }
    const std::string& desktopPath() const { return desktopPath_; }
    int applicationId = 0;

private:
    AtspiBridge(AccessibleTree& tree, BusPtr bus) : tree_(tree), bus_(std::move(bus)) {}
    bool publish(std::string& whyNot);
    bool embed(std::string& whyNot);
    void emit(NodeId node, const char* interface, const char* member, const char* detail, int detail1,
              const char* variantType, const void* variantValue);

    AccessibleTree& tree_;
    BusPtr bus_;
    std::string uniqueName_;
    std::string desktopName_;
    std::string desktopPath_ = "/org/a11y/atspi/null";
};

}  // namespace platform::atspi
