/*
 * Helpers shared by the D-Bus handlers. They map object paths to nodes, decide which interfaces a
 * path offers, write node references and convert points and boxes between screen and window
 * coordinates. findObject is the fallback lookup for every interface under the accessible prefix,
 * and it claims a path only where the named node offers the asked interface. The root path names
 * the application node, which has no description and offers only Accessible and Application. A
 * reference is a (so) pair of the bridge's unique name and a path, or an empty name with the null
 * path.
 */
#include "platform/atspi/objects.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/atspi/atspi_text.hpp"
#include "platform/atspi/protocol.hpp"

namespace platform::atspi {

namespace {

// The root is decided by the interface name alone, because it is never described. Any other node
// needs a description, so a vanished node offers nothing.
bool hasInterface(const std::optional<AccessibleNode>& node, bool root, const char* interface) {
    if (root)
        return std::strcmp(interface, kAccessibleInterface) == 0 || std::strcmp(interface, kApplicationInterface) == 0;
    if (!node) return false;
    for (const char* name : interfacesOf(node))
        if (std::strcmp(name, interface) == 0) return true;
    return false;
}

}  // namespace

// An absent node means the root. For example, a node with a range and one action offers
// Accessible, Component, Value and Action, but not Text unless its role is ReadOnlyText.
std::vector<const char*> interfacesOf(const std::optional<AccessibleNode>& node) {
    if (!node) return {kAccessibleInterface, kApplicationInterface};
    std::vector<const char*> names = {kAccessibleInterface, kComponentInterface};
    if (node->range) names.push_back(kValueInterface);
    if (node->role == Role::ReadOnlyText) names.push_back(kTextInterface);
    if (!node->actions.empty()) names.push_back(kActionInterface);
    return names;
}

// Returning 0 leaves the path unclaimed for this interface. Returning 1 with found set to the
// bridge hands the call to that interface's vtable.
int findObject(sd_bus*, const char* path, const char* interface, void* userdata, void** found, sd_bus_error*) {
    const std::optional<NodeId> id = nodeOfPath(path);
    if (!id) return 0;
    AtspiBridge& b = bridgeOf(userdata);
    const bool root = *id == kApplicationNode;
    // describe goes through the bridge, so the announcement node is found here even though the
    // tree does not know it.
    if (!hasInterface(root ? std::nullopt : b.describe(*id), root, interface)) return 0;
    *found = userdata;
    return 1;
}

// A message without a path yields nullopt rather than reaching nodeOfPath.
std::optional<NodeId> nodeOf(const char* path) { return path ? nodeOfPath(path) : std::nullopt; }
std::optional<NodeId> nodeOf(sd_bus_message* m) { return nodeOf(sd_bus_message_get_path(m)); }

// The root and unknown paths both yield nullopt, so handlers treat the application node as having
// no description.
std::optional<AccessibleNode> describedOf(const char* path, void* userdata) {
    const std::optional<NodeId> id = nodeOf(path);
    if (!id || *id == kApplicationNode) return std::nullopt;
    return bridgeOf(userdata).describe(*id);
}
std::optional<AccessibleNode> describedOf(sd_bus_message* m, void* userdata) {
    return describedOf(sd_bus_message_get_path(m), userdata);
}

// The error that handlers return when a path names no node that can be described.
int unknownObject(sd_bus_error* error) {
    return sd_bus_error_set(error, "org.freedesktop.DBus.Error.UnknownObject", "no such accessible");
}

int appendReference(sd_bus_message* m, const std::string& name, const std::string& path) {
    return sd_bus_message_append(m, "(so)", name.c_str(), path.c_str());
}

int appendNode(sd_bus_message* m, AtspiBridge& b, NodeId node) {
    return appendReference(m, b.uniqueName(), pathOf(node));
}

int appendNull(sd_bus_message* m) { return appendReference(m, "", kNullPath); }

// An absent node replies with the null reference, not an error, so callers can answer with
// "nothing there".
int replyNode(sd_bus_message* call, AtspiBridge& b, std::optional<NodeId> node) {
    return replyWith(call, [&](sd_bus_message* m) { return node ? appendNode(m, b, *node) : appendNull(m); });
}

// Windows and screen requests keep the screen box. Other nodes subtract the parent's origin: a
// node at 300,200 under a window at 100,50 becomes 200,150. If the parent cannot be described, the
// screen box is returned unchanged.
Rect inCoordinates(AtspiBridge& b, const AccessibleNode& node, std::uint32_t coordType) {
    Rect r = node.screen;
    if (coordType == kCoordScreen || IsWindowRole(node.role)) return r;
    if (const auto window = b.tree().describe(node.parent)) {
        r.left -= window->screen.left;
        r.top -= window->screen.top;
    }
    return r;
}

// This is the inverse of inCoordinates. A window is relative to itself, and any other node to its
// parent.
Point toScreen(AtspiBridge& b, const AccessibleNode& node, Point p, std::uint32_t coordType) {
    const NodeId window = IsWindowRole(node.role) ? node.id : node.parent;
    if (coordType == kCoordScreen) return p;
    const auto w = b.tree().describe(window);
    if (!w) return p;
    // The sum is computed in long long and clamped, so a window offset pushing INT_MAX further
    // stays INT_MAX instead of overflowing.
    auto add = [](int a, int b2) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b2, INT_MIN, INT_MAX));
    };
    return {add(p.x, w->screen.left), add(p.y, w->screen.top)};
}

}  // namespace platform::atspi
