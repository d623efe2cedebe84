// The bridge's events: each change of the accessible model goes out as the
// Event signal a reader listens for, once the root is embedded; before that
// they reach nobody. Announcements are said through a node of the bridge's own.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/atspi/atspi_bridge.hpp"
#include "platform/atspi/atspi_text.hpp"
#include "platform/atspi/protocol.hpp"

namespace platform::atspi {

namespace {

constexpr const char* kFocusEvent = "org.a11y.atspi.Event.Focus";
constexpr const char* kObjectEvent = "org.a11y.atspi.Event.Object";
constexpr const char* kWindowEvent = "org.a11y.atspi.Event.Window";

}  // namespace

// Every event has the body (s detail, i detail1, i detail2, v any, a{sv} properties).
void AtspiBridge::emit(NodeId node, const char* interface, const char* member, const char* detail, int detail1,
                       const char* variantType, const void* variantValue, int detail2) {
    if (phase_ != Phase::Published) return;
    sd_bus_message* signal = nullptr;
    const std::string path = pathOf(node);
    int r = sd_bus_message_new_signal(bus_.get(), &signal, path.c_str(), interface, member);
    if (r >= 0) r = sd_bus_message_append(signal, "sii", detail, detail1, detail2);
    if (r >= 0) r = sd_bus_message_open_container(signal, 'v', variantType);
    if (r >= 0) r = sd_bus_message_append_basic(signal, variantType[0], variantValue);
    if (r >= 0) r = sd_bus_message_close_container(signal);
    if (r >= 0) r = sd_bus_message_append(signal, "a{sv}", 0);
    if (r >= 0) sd_bus_send(bus_.get(), signal, nullptr);
    sd_bus_message_unref(signal);
}

void AtspiBridge::focused(NodeId node) {
    const std::int32_t none = 0;
    emit(node, kFocusEvent, "Focus", "", 0, "i", &none);
}

void AtspiBridge::valueChanged(NodeId node) {
    const auto n = tree_.describe(node);
    if (!n) return;
    // Only what has a Value interface: readers ask it for the value, and log
    // an error for each event from an object without one.
    if (n->range) emit(node, kObjectEvent, "PropertyChange", "accessible-value", 0, "d", &n->range->current);
}

// Offsets and lengths count characters, not bytes: the whole old text goes, the new one comes.
void AtspiBridge::textChanged(NodeId node, const std::string& was, const std::string& now) {
    const char* event = "TextChanged";
    if (!was.empty()) emit(node, kObjectEvent, event, "delete", 0, "s", was.c_str(), characterCount(was));
    if (!now.empty()) emit(node, kObjectEvent, event, "insert", 0, "s", now.c_str(), characterCount(now));
}

// Readers follow the caret by its own event, and the selection by another.
void AtspiBridge::selectionChanged(NodeId node, const TextSelection& was) {
    const auto n = tree_.describe(node);
    if (!n) return;
    const std::int32_t none = 0;
    if (n->selection.caret != was.caret) emit(node, kObjectEvent, "TextCaretMoved", "", n->selection.caret, "i", &none);
    if (n->selection.start != was.start || n->selection.end != was.end)
        emit(node, kObjectEvent, "TextSelectionChanged", "", 0, "i", &none);
}

void AtspiBridge::nameChanged(NodeId node) {
    const auto n = tree_.describe(node);
    if (n) emit(node, kObjectEvent, "PropertyChange", "accessible-name", 0, "s", n->name.c_str());
}

void AtspiBridge::stateChanged(NodeId node, AccessibleState state, bool set) {
    const std::int32_t none = 0;
    emit(node, kObjectEvent, "StateChanged", stateName(state), set ? 1 : 0, "i", &none);
}

void AtspiBridge::windowActivated(NodeId window, bool active) {
    const auto n = tree_.describe(window);
    const std::string name = n ? n->name : std::string();
    emit(window, kWindowEvent, active ? "Activate" : "Deactivate", "", 0, "s", name.c_str());
}

std::optional<AccessibleNode> AtspiBridge::describe(NodeId node) {
    if (node == kAnnouncementNode) return announcement_;
    return tree_.describe(node);
}

// Orca 43 speaks an object of role notification when it becomes showing,
// and has no ear for object:announcement, which newer readers take (with
// politeness 1: polite, after what is being said). The notification is a
// node of the window that no list of children names: flat review and Tab
// never meet it.
void AtspiBridge::announce(NodeId window, const std::string& text) {
    const auto w = tree_.describe(window);
    if (!w) return;
    AccessibleNode said;
    said.id = kAnnouncementNode;
    said.parent = window;
    said.window = w->window;
    said.name = text;
    said.states = kStateVisible | kStateShowing | kStateEnabled;
    said.screen = w->screen;
    announcement_ = said;
    const std::int32_t none = 0;
    emit(kAnnouncementNode, kObjectEvent, "StateChanged", "showing", 1, "i", &none);
    emit(window, kObjectEvent, "Announcement", "", 1, "s", text.c_str());
}

}  // namespace platform::atspi
