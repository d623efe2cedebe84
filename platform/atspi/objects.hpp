// What the handlers of the published interfaces share. Objects are one
// fallback vtable per interface below /org/a11y/atspi/accessible, whose find
// callback admits only paths of living nodes and the interfaces each has;
// each interface's vtable is defined in a file of its own. Requests that
// change something (set a value, do an action, grab focus) are answered at
// once and carried out later by the class library, from its event loop.
#pragma once

#include <systemd/sd-bus.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/atspi/atspi_bridge.hpp"
#include "platform/sdbus/sdbus.hpp"

namespace platform::atspi {

extern const sd_bus_vtable kAccessibleVtable[];
extern const sd_bus_vtable kApplicationVtable[];   // the root only
extern const sd_bus_vtable kComponentVtable[];
extern const sd_bus_vtable kValueVtable[];
extern const sd_bus_vtable kTextVtable[];
extern const sd_bus_vtable kActionVtable[];
extern const sd_bus_vtable kCacheVtable[];

// The interfaces of a node; no node: the root's.
std::vector<const char*> interfacesOf(const std::optional<AccessibleNode>& node);
// The fallback vtables' find callback.
int findObject(sd_bus*, const char* path, const char* interface, void* userdata, void** found, sd_bus_error*);

inline AtspiBridge& bridgeOf(void* userdata) { return *static_cast<AtspiBridge*>(userdata); }

// Method handlers find their object in the call, property handlers are given its path.
std::optional<NodeId> nodeOf(const char* path);
std::optional<NodeId> nodeOf(sd_bus_message* m);
// A living node of a window; never the root.
std::optional<AccessibleNode> describedOf(const char* path, void* userdata);
std::optional<AccessibleNode> describedOf(sd_bus_message* m, void* userdata);

int unknownObject(sd_bus_error* error);

// References to objects: (so), the bus name and the path.
int appendReference(sd_bus_message* m, const std::string& name, const std::string& path);
int appendNode(sd_bus_message* m, AtspiBridge& b, NodeId node);
int appendNull(sd_bus_message* m);

// Answers the call with what fill(answer) appends; nothing is sent once a step has failed.
template <typename Fill>
int replyWith(sd_bus_message* call, Fill&& fill) {
    sd_bus_message* answer = nullptr;
    int r = sd_bus_message_new_method_return(call, &answer);
    const sdbus::Message owned(answer);
    if (r >= 0) r = fill(answer);
    if (r >= 0) r = sd_bus_send(nullptr, answer, nullptr);
    return r;
}

// An array of `contents`, one appendOne(m, item) an item.
template <typename Items, typename AppendOne>
int appendArray(sd_bus_message* m, const char* contents, const Items& items, AppendOne&& appendOne) {
    int r = sd_bus_message_open_container(m, 'a', contents);
    for (const auto& item : items)
        if (r >= 0) r = appendOne(m, item);
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

int replyNode(sd_bus_message* call, AtspiBridge& b, std::optional<NodeId> node);

// The opening that method handlers share: the call's arguments, of the types
// Args in the signature, are read and handed on after the bridge and the
// object; an object that is gone answers UnknownObject. withId hands on the
// object's id (the root among them), withNode the living node described.
template <typename... Args, typename Handle>
int withArgs(sd_bus_message* m, const char* signature, Handle&& handle) {
    std::tuple<Args...> args{};
    if constexpr (sizeof...(Args) > 0) {
        const int r = std::apply([&](Args&... a) { return sd_bus_message_read(m, signature, &a...); }, args);
        if (r < 0) return r;
    }
    return std::apply(handle, args);
}

template <typename... Args, typename Handle>
int withId(sd_bus_message* m, void* userdata, sd_bus_error* error, const char* signature, Handle&& handle) {
    return withArgs<Args...>(m, signature, [&](Args... args) {
        const std::optional<NodeId> id = nodeOf(m);
        if (!id) return unknownObject(error);
        return handle(bridgeOf(userdata), *id, args...);
    });
}

template <typename... Args, typename Handle>
int withNode(sd_bus_message* m, void* userdata, sd_bus_error* error, const char* signature, Handle&& handle) {
    return withArgs<Args...>(m, signature, [&](Args... args) {
        const std::optional<AccessibleNode> node = describedOf(m, userdata);
        if (!node) return unknownObject(error);
        return handle(bridgeOf(userdata), *node, args...);
    });
}

// A property of a living node: append(reply, node), or UnknownObject.
template <auto append>
int nodeProperty(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                 sd_bus_error* error) {
    const std::optional<AccessibleNode> node = describedOf(path, userdata);
    return node ? append(reply, *node) : unknownObject(error);
}

// A rectangle in the coordinates asked for: the screen, or the window's
// client area (our nodes' parent is always their window).
Rect inCoordinates(AtspiBridge& b, const AccessibleNode& node, std::uint32_t coordType);
// A reader's point on the screen; it may be any number: the sum is clamped, never overflows.
Point toScreen(AtspiBridge& b, const AccessibleNode& node, Point p, std::uint32_t coordType);

}  // namespace platform::atspi
