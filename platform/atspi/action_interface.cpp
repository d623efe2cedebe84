// Action: what a pressable control does, by index, with its key.
#include <string>

#include "platform/atspi/objects.hpp"

namespace platform::atspi {

namespace {

// The count is narrowed from size_t to int to fit the "i" signature of the NActions property.
int appendActionCount(sd_bus_message* reply, const AccessibleNode& node) {
    return sd_bus_message_append(reply, "i", static_cast<int>(node.actions.size()));
}

// One of the action's texts by index; an index out of range reads empty.
template <std::string AccessibleAction::*text>
int getActionText(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int>(m, userdata, error, "i", [&](AtspiBridge&, const AccessibleNode& node, int index) {
        // The sign is tested first, so the cast to size_t only ever sees non-negative numbers. For
        // example, -1 and an index equal to the action count both answer "".
        if (index < 0 || static_cast<std::size_t>(index) >= node.actions.size())
            return sd_bus_reply_method_return(m, "s", "");
        const AccessibleAction& a = node.actions[static_cast<std::size_t>(index)];
        return sd_bus_reply_method_return(m, "s", (a.*text).c_str());
    });
}

// The index argument is read to match the "i" signature and then ignored. Every index, valid or
// not, answers an empty description.
int getActionDescription(sd_bus_message* m, void*, sd_bus_error*) {
    return withArgs<int>(m, "i", [&](int) { return sd_bus_reply_method_return(m, "s", ""); });
}

// Each action becomes one (sss) entry: spoken name, an empty description and the key binding. A
// node without actions answers an empty array.
int getActions(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode(m, userdata, error, "", [&](AtspiBridge&, const AccessibleNode& node) {
        return replyWith(m, [&](sd_bus_message* answer) {
            return appendArray(answer, "(sss)", node.actions, [](sd_bus_message* a, const AccessibleAction& action) {
                return sd_bus_message_append(a, "(sss)", action.spokenName.c_str(), "", action.keyBinding.c_str());
            });
        });
    });
}

// The lambda gets only the node id, not a described node. The bool reply is whatever the tree's
// doAction returns for that id and index.
int doAction(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withId<int>(m, userdata, error, "i", [&](AtspiBridge& b, NodeId id, int index) {
        return sd_bus_reply_method_return(m, "b", b.tree().doAction(id, index));
    });
}

}  // namespace

// One property and six methods. GetName and GetLocalizedName differ only in the AccessibleAction
// field they read.
const sd_bus_vtable kActionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", nodeProperty<appendActionCount>, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", getActionDescription, 0),
    SD_BUS_METHOD("GetName", "i", "s", getActionText<&AccessibleAction::name>, 0),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", getActionText<&AccessibleAction::spokenName>, 0),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", getActionText<&AccessibleAction::keyBinding>, 0),
    SD_BUS_METHOD("GetActions", "", "a(sss)", getActions, 0),
    SD_BUS_METHOD("DoAction", "i", "b", doAction, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace platform::atspi
