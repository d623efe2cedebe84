// Accessible: every node's name, place in the tree, role, states and
// relations, and the root's too.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/atspi/atspi_text.hpp"
#include "platform/atspi/objects.hpp"
#include "platform/atspi/protocol.hpp"

namespace platform::atspi {

namespace {

// handle(b, id, node) is given no node for the root; any other object that is
// gone answers UnknownObject.
template <typename Handle>
int withObject(sd_bus_message* m, void* userdata, sd_bus_error* error, Handle&& handle) {
    // Only non-root ids are described, and a failed describe stops here, so the handler never
    // receives an empty node for anything but the application node. The handlers below therefore
    // read an empty node as "this is the root".
    return withId(m, userdata, error, "", [&](AtspiBridge& b, NodeId id) {
        std::optional<AccessibleNode> node;
        if (id != kApplicationNode) {
            node = describedOf(m, userdata);
            if (!node) return unknownObject(error);
        }
        return handle(b, id, node);
    });
}

// The root has no AccessibleNode of its own, so its name comes from the tree's applicationName.
// Every other path, including one nodeOf cannot read, goes through describedOf, and an empty
// result answers UnknownObject.
int getName(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
            sd_bus_error* error) {
    const std::optional<NodeId> id = nodeOf(path);
    if (id && *id == kApplicationNode)
        return sd_bus_message_append(reply, "s", bridgeOf(userdata).tree().applicationName().c_str());
    const auto node = describedOf(path, userdata);
    if (!node) return unknownObject(error);
    return sd_bus_message_append(reply, "s", node->name.c_str());
}

// Serves every object's Description as the empty string; AccessibleNode carries nothing to fill it
// with.
int getEmpty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "");
}

int getLocale(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", kLocale);
}

// The root's parent is the desktop object, named by the bridge's desktop bus name and path rather
// than by a node id. Every other node names its parent by id, so a top-level window points back at
// kApplicationNode.
int getParent(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
              sd_bus_error* error) {
    AtspiBridge& b = bridgeOf(userdata);
    const std::optional<NodeId> id = nodeOf(path);
    if (id && *id == kApplicationNode) return appendReference(reply, b.desktopName(), b.desktopPath());
    const auto node = describedOf(path, userdata);
    if (!node) return unknownObject(error);
    return appendNode(reply, b, node->parent);
}

int getChildCount(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                  sd_bus_error* error) {
    // Only a path nodeOf cannot read is rejected. The count is the size of children(id), taken
    // without describing the node, so it works for the root as well.
    const std::optional<NodeId> id = nodeOf(path);
    if (!id) return unknownObject(error);
    return sd_bus_message_append(reply, "i", static_cast<int>(bridgeOf(userdata).tree().children(*id).size()));
}

// The object path itself serves as the identifier; a null path gives "".
int getAccessibleId(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", path ? path : "");
}

int getChildAtIndex(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withId<int>(m, userdata, error, "i", [&](AtspiBridge& b, NodeId id, int index) {
        const std::vector<NodeId> children = b.tree().children(id);
        // An index outside 0 to size-1, for example 3 with three children, answers a reference
        // built from nullopt instead of an error.
        if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return replyNode(m, b, std::nullopt);
        return replyNode(m, b, children[static_cast<std::size_t>(index)]);
    });
}

int getChildren(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withId(m, userdata, error, "", [&](AtspiBridge& b, NodeId id) {
        return replyWith(m, [&](sd_bus_message* answer) {
            // Every child becomes one (so) reference in the order the tree lists them.
            return appendArray(answer, "(so)", b.tree().children(id),
                               [&](sd_bus_message* a, NodeId child) { return appendNode(a, b, child); });
        });
    });
}

int getIndexInParent(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    // A node finds its position by searching its parent's child list. For example, siblings {4, 7,
    // 9} give 1 for id 7. The root, which has no node, answers -1, and so does a node its parent
    // no longer lists.
    return withObject(m, userdata, error, [&](AtspiBridge& b, NodeId id, const std::optional<AccessibleNode>& node) {
        if (!node) return sd_bus_reply_method_return(m, "i", -1);
        const std::vector<NodeId> siblings = b.tree().children(node->parent);
        const auto at = std::find(siblings.begin(), siblings.end(), id);
        return sd_bus_reply_method_return(m, "i", at == siblings.end() ? -1 : static_cast<int>(at - siblings.begin()));
    });
}

// One entry per kind of relation, with all its targets.
int getRelationSet(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    // Relation kinds are collected in first-seen order without duplicates. For example, LabelledBy
    // to 5, LabelFor to 8 and LabelledBy to 6 give two entries: LabelledBy with [5, 6] and
    // LabelFor with [8]. The root gets an empty set.
    return withObject(m, userdata, error, [&](AtspiBridge& b, NodeId, const std::optional<AccessibleNode>& node) {
        const std::vector<AccessibleRelation> relations = node ? node->relations : std::vector<AccessibleRelation>{};
        std::vector<Relation> kinds;
        for (const AccessibleRelation& r : relations)
            if (std::find(kinds.begin(), kinds.end(), r.type) == kinds.end()) kinds.push_back(r.type);
        const auto appendRelation = [&](sd_bus_message* a, Relation kind) {
            std::vector<NodeId> targets;
            for (const AccessibleRelation& r : relations)
                if (r.type == kind) targets.push_back(r.target);
            // Each step runs only while the previous one succeeded. The first negative sd-bus
            // result is what this lambda returns, and appendArray receives it.
            int r = sd_bus_message_open_container(a, 'r', "ua(so)");
            if (r >= 0) r = sd_bus_message_append(a, "u", relationNumber(kind));
            if (r >= 0) r = appendArray(a, "(so)", targets, [&](sd_bus_message* t, NodeId target) {
                return appendNode(t, b, target);
            });
            if (r >= 0) r = sd_bus_message_close_container(a);
            return r;
        };
        return replyWith(m, [&](sd_bus_message* answer) {
            return appendArray(answer, "(ua(so))", kinds, appendRelation);
        });
    });
}

// The order of checks matters. An empty node is checked first, so the root reports the application
// role. The announcement node is recognised by its id before its own role is mapped.
std::uint32_t roleOf(NodeId id, const std::optional<AccessibleNode>& node) {
    if (!node) return kRoleApplication;
    if (id == kAnnouncementNode) return kRoleNotification;
    return roleNumber(node->role);
}

int getRole(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withObject(m, userdata, error, [&](AtspiBridge&, NodeId id, const std::optional<AccessibleNode>& node) {
        return sd_bus_reply_method_return(m, "u", roleOf(id, node));
    });
}

int getRoleName(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withObject(m, userdata, error, [&](AtspiBridge&, NodeId id, const std::optional<AccessibleNode>& node) {
        return sd_bus_reply_method_return(m, "s", roleName(roleOf(id, node)));
    });
}

int getLocalizedRoleName(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withObject(m, userdata, error, [&](AtspiBridge&, NodeId id, const std::optional<AccessibleNode>& node) {
        return sd_bus_reply_method_return(m, "s", localizedRoleName(roleOf(id, node)));
    });
}

int getState(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withObject(m, userdata, error, [&](AtspiBridge&, NodeId, const std::optional<AccessibleNode>& node) {
        // The state set goes out as an array of exactly two 32-bit words built by stateWords. The
        // root sends the words for an empty set of flags.
        const auto words = stateWords(node ? node->states : 0);
        return sd_bus_reply_method_return(m, "au", 2, words[0], words[1]);
    });
}

int getAttributes(sd_bus_message* m, void*, sd_bus_error*) {
    // Every object, the root included, answers the same single attribute, naming the toolkit.
    return sd_bus_reply_method_return(m, "a{ss}", 1, "toolkit", kToolkitName);
}

int getApplication(sd_bus_message* m, void* userdata, sd_bus_error*) {
    // The path is not consulted: any object, even a stale one, answers with the application node's
    // reference.
    return replyNode(m, bridgeOf(userdata), kApplicationNode);
}

int getInterfaces(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withObject(m, userdata, error, [&](AtspiBridge&, NodeId, const std::optional<AccessibleNode>& node) {
        return replyWith(m, [&](sd_bus_message* answer) {
            // interfacesOf receives the possibly empty node, so the root's interface list is
            // decided there, from no node.
            return appendArray(answer, "s", interfacesOf(node),
                               [](sd_bus_message* a, const char* name) { return sd_bus_message_append(a, "s", name); });
        });
    });
}

}  // namespace

// Binds the Accessible interface's members to the handlers above. Properties use getter callbacks
// that write into a prepared reply and have no setters. Methods read their arguments from the
// message and send their own reply, so a method handler that fails before replying returns the
// error to sd-bus instead.
const sd_bus_vtable kAccessibleVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", getName, 0, 0),
    SD_BUS_PROPERTY("Description", "s", getEmpty, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", getParent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", getChildCount, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", getLocale, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", getAccessibleId, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", getChildAtIndex, 0),
    SD_BUS_METHOD("GetChildren", "", "a(so)", getChildren, 0),
    SD_BUS_METHOD("GetIndexInParent", "", "i", getIndexInParent, 0),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", getRelationSet, 0),
    SD_BUS_METHOD("GetRole", "", "u", getRole, 0),
    SD_BUS_METHOD("GetRoleName", "", "s", getRoleName, 0),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", getLocalizedRoleName, 0),
    SD_BUS_METHOD("GetState", "", "au", getState, 0),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", getAttributes, 0),
    SD_BUS_METHOD("GetApplication", "", "(so)", getApplication, 0),
    SD_BUS_METHOD("GetInterfaces", "", "as", getInterfaces, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace platform::atspi
