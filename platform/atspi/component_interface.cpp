// Component: where a node lies, in the screen's or its window's coordinates,
// what lies at a point, and the focus on request.
#include <cstdint>
#include <optional>

#include "platform/atspi/objects.hpp"
#include "platform/atspi/protocol.hpp"

namespace platform::atspi {

namespace {

// withNode reads the coordinate type ("u") and calls the lambda only for a node that can be
// described. The box is replied as one (iiii) struct, in screen coordinates or relative to the
// parent's origin.
int getExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<std::uint32_t>(m, userdata, error, "u",
                                   [&](AtspiBridge& b, const AccessibleNode& node, std::uint32_t coordType) {
        const Rect e = inCoordinates(b, node, coordType);
        return sd_bus_reply_method_return(m, "(iiii)", e.left, e.top, e.width, e.height);
    });
}

// This is the same conversion as GetExtents, but it replies two separate ints and omits the size.
int getPosition(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<std::uint32_t>(m, userdata, error, "u",
                                   [&](AtspiBridge& b, const AccessibleNode& node, std::uint32_t coordType) {
        const Rect e = inCoordinates(b, node, coordType);
        return sd_bus_reply_method_return(m, "ii", e.left, e.top);
    });
}

// It takes no coordinate type because the size is the same in screen and window coordinates.
int getSize(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode(m, userdata, error, "", [&](AtspiBridge&, const AccessibleNode& node) {
        return sd_bus_reply_method_return(m, "ii", node.screen.width, node.screen.height);
    });
}

// The point is moved into screen coordinates by adding the window's origin, then tested against
// the node's screen box.
int contains(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int, int, std::uint32_t>(m, userdata, error, "iiu",
                                             [&](AtspiBridge& b, const AccessibleNode& node, int x, int y,
                                                 std::uint32_t coordType) {
        return sd_bus_reply_method_return(m, "b", node.screen.contains(toScreen(b, node, {x, y}, coordType)));
    });
}

// Only a window has nodes within it.
int getAccessibleAtPoint(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode<int, int, std::uint32_t>(m, userdata, error, "iiu",
                                             [&](AtspiBridge& b, const AccessibleNode& node, int x, int y,
                                                 std::uint32_t coordType) {
        // Any other role gets the null reference, even when the point lies inside it.
        if (!IsWindowRole(node.role)) return replyNode(m, b, std::nullopt);
        std::optional<NodeId> at = b.tree().nodeAt(node.id, toScreen(b, node, {x, y}, coordType));
        // A point that hits the window itself, with no child under it, is answered with the null
        // reference rather than the window.
        if (at == node.id) at.reset();
        return replyNode(m, b, at);
    });
}

int getLayer(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withNode(m, userdata, error, "", [&](AtspiBridge&, const AccessibleNode& node) {
        // Menu is tested first, so a menu is on the popup layer even if IsWindowRole also holds
        // for it.
        const std::uint32_t layer =
            node.role == platform::Role::Menu ? kLayerPopup : IsWindowRole(node.role) ? kLayerWindow : kLayerWidget;
        return sd_bus_reply_method_return(m, "u", layer);
    });
}

// There are no overlapping document windows, so the order is always 0, whatever the path.
int getMdiZOrder(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "n", std::int16_t{0});
}

// Only the id is needed, so it goes to the tree without a description. The reply is whatever the
// tree's grabFocus returns.
int grabFocus(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return withId(m, userdata, error, "", [&](AtspiBridge& b, NodeId id) {
        return sd_bus_reply_method_return(m, "b", b.tree().grabFocus(id));
    });
}

// Every node reports itself as fully opaque.
int getAlpha(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "d", 1.0); }

}  // namespace

// Each signature must match what its handler reads and replies. This table is registered as a
// fallback under the accessible prefix and reaches a node only where findObject reports Component.
const sd_bus_vtable kComponentVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", contains, 0),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", getAccessibleAtPoint, 0),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", getExtents, 0),
    SD_BUS_METHOD("GetPosition", "u", "ii", getPosition, 0),
    SD_BUS_METHOD("GetSize", "", "ii", getSize, 0),
    SD_BUS_METHOD("GetLayer", "", "u", getLayer, 0),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", getMdiZOrder, 0),
    SD_BUS_METHOD("GrabFocus", "", "b", grabFocus, 0),
    SD_BUS_METHOD("GetAlpha", "", "d", getAlpha, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace platform::atspi
