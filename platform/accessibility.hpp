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
    Dialog,   // a modal window of the program, owned by its main window
    Label,    // a caption that names another node
    Menu,     // a popup menu of the program, a window of its own
    MenuItem,
};

// The top-level nodes: the application's children.
inline bool IsWindowRole(Role role) { return role == Role::Window || role == Role::Dialog || role == Role::Menu; }

enum AccessibleState : unsigned {
    kStateFocusable = 1u << 0,
    kStateFocused = 1u << 1,
    kStateReadOnly = 1u << 2,
    kStatePressed = 1u << 3,
    kStateVisible = 1u << 4,
    kStateShowing = 1u << 5,
    kStateEnabled = 1u << 6,
    kStateActive = 1u << 7,   // windows: the one with the keyboard
    kStateModal = 1u << 8,
    kStateHorizontal = 1u << 9,
};

enum class Relation {
    LabelFor,     // this label names the target
    LabelledBy,   // the target is a label that names this node
    SubwindowOf,  // a dialog: the window it belongs to
};

struct AccessibleRelation {
    Relation type;
    NodeId target;
    friend bool operator==(const AccessibleRelation&, const AccessibleRelation&) = default;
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

// A text's caret and selection, in characters; an empty selection has start == end.
struct TextSelection {
    int caret = 0;
    int start = 0;
    int end = 0;
    friend bool operator==(const TextSelection&, const TextSelection&) = default;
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
    std::vector<AccessibleRelation> relations;
    TextSelection selection;             // texts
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
    // Where each character of a text's value is drawn, in screen pixels and
    // in order; empty for a node that is no text.
    virtual std::vector<Rect> characterBounds(NodeId node) = 0;
    // Requests from the reader: they run later, from the event loop, under the
    // class library's event guard, as a user's input does.
    virtual bool setValue(NodeId node, double value) = 0;
    virtual bool doAction(NodeId node, int index) = 0;
    virtual bool grabFocus(NodeId node) = 0;
    // Puts a text's caret before that character, with nothing selected.
    virtual bool setCaret(NodeId node, int offset) = 0;
};

// Changes, told to the backend that publishes the tree.
class AccessibleEvents {
public:
    virtual ~AccessibleEvents() = default;
    virtual void focused(NodeId node) = 0;
    // A slider's position or a colour panel's colour.
    virtual void valueChanged(NodeId node) = 0;
    // A text's content: what it was and what it is now.
    virtual void textChanged(NodeId node, const std::string& was, const std::string& now) = 0;
    // A text's caret or selection moved; what it was before.
    virtual void selectionChanged(NodeId node, const TextSelection& was) = 0;
    virtual void nameChanged(NodeId node) = 0;
    virtual void stateChanged(NodeId node, AccessibleState state, bool set) = 0;
    virtual void windowActivated(NodeId window, bool active) = 0;
    // What a user action did that nothing on the screen says aloud ("Kopiert: #FF8000"),
    // for readers to speak at once; from the window the action happened in.
    virtual void announce(NodeId window, const std::string& text) = 0;
};

}  // namespace platform
