// What crosses the seam for screen readers. The class library describes every
// control it shows as a plain node (role, name, value, states, screen bounds,
// actions) and answers requests on a tree of them; a backend that finds an
// assistive technology listening (AT-SPI2 on Linux, MSAA on Windows) publishes
// that tree and is told of changes. Nodes have small numeric ids: 0 is the
// application, every form and control has one of its own for as long as it lives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace platform {

using NodeId = std::uint32_t;
inline constexpr NodeId kApplicationNode = 0;

enum class Role {
    Window,
    Panel,
    Slider,
    ReadOnlyText,
    PushButton,
    ToggleButton,
    ImageButton,
    Image,
};

enum AccessibleState : unsigned {
    kStateFocusable = 1u << 0,
    kStateFocused = 1u << 1,
    kStateReadOnly = 1u << 2,
    kStatePressed = 1u << 3,
    kStateVisible = 1u << 4,
    kStateShowing = 1u << 5,
    kStateEnabled = 1u << 6,
    kStateActive = 1u << 7,   // windows: the one with the keyboard
};

struct ValueRange {
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    double current = 0;
    friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

struct AccessibleAction {
    std::string name;            // "press", for programs
    std::string spokenName;      // "Drücken", in the program's language
    std::string keyBinding;      // "<Alt>h", empty when it has none
    friend bool operator==(const AccessibleAction&, const AccessibleAction&) = default;
};

struct AccessibleNode {
    NodeId id = kApplicationNode;
    NodeId parent = kApplicationNode;
    WindowId window = 0;                 // the native window it lies in
    Role role = Role::Panel;
    std::string name;
    std::string value;                   // text, or the colour as #RRGGBB
    std::optional<ValueRange> range;     // sliders
    unsigned states = 0;
    Rect screen;                         // bounds in screen pixels
    std::vector<AccessibleAction> actions;
    friend bool operator==(const AccessibleNode&, const AccessibleNode&) = default;
};

// The tree, implemented once in vcl/. Requests name nodes by id; an id that
// names nothing (any more) gives nullopt or false.
class AccessibleTree {
public:
    virtual ~AccessibleTree() = default;
    virtual std::string applicationName() = 0;
    virtual std::vector<NodeId> children(NodeId node) = 0;
    virtual std::optional<AccessibleNode> describe(NodeId node) = 0;
    // The deepest showing node at a screen point, inside the window node.
    virtual std::optional<NodeId> nodeAt(NodeId window, Point screen) = 0;
    // Requests from the reader: they run later, from the event loop, under the
    // class library's event guard, as a user's input does.
    virtual bool setValue(NodeId node, double value) = 0;
    virtual bool doAction(NodeId node, int index) = 0;
    virtual bool grabFocus(NodeId node) = 0;
};

// Changes, told to the backend that publishes the tree.
class AccessibleEvents {
public:
    virtual ~AccessibleEvents() = default;
    virtual void focused(NodeId node) = 0;
    virtual void valueChanged(NodeId node) = 0;
    virtual void nameChanged(NodeId node) = 0;
    virtual void stateChanged(NodeId node, AccessibleState state, bool set) = 0;
    virtual void windowActivated(NodeId window, bool active) = 0;
};

}  // namespace platform
