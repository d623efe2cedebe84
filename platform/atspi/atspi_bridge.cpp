// The AT-SPI2 bridge. Start, without waiting anywhere: org.a11y.Bus.GetAddress
// goes to the session bus (asked without activation, so no accessibility bus
// is started); its answer, the accessibility bus's Hello and the registry's
// Socket.Embed, which answers the desktop as the root's parent, each come on
// the event loop. No answer within the start's time, an error, an empty
// address or a bus that goes away ends the service. Events before the root is
// embedded reach nobody; once it is, the active window and its focus are told
// again, as a reader listening from the start would have heard them.
// Objects are one fallback vtable per interface below
// /org/a11y/atspi/accessible, whose find callback admits only paths of living
// nodes and the interfaces each has. Requests that change something (set a
// value, do an action, grab focus) are answered at once and carried out later
// by the class library, from its event loop. Clients read properties one by
// one and need no cache: the Cache interface answers an empty list, which
// quiets their warnings.
#include "platform/atspi/atspi_bridge.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/atspi/atspi_text.hpp"

namespace platform::atspi {

namespace {

// Interface names used both to register one fallback vtable each in publish and, through strcmp in
// hasInterface, to decide which interfaces a path offers.
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kValue = "org.a11y.atspi.Value";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kApplication = "org.a11y.atspi.Application";
// From the question to the registry's answer: the start then has failed.
constexpr std::uint64_t kStartTimeoutUs = 10'000'000;
// A reader that has not decided on a key by then lets it pass: the user
// never waits longer for a reader that hangs.
constexpr std::uint64_t kKeyTimeoutUs = 200'000;
// The registry's key events: press and release.
enum : std::uint32_t { kKeyPressed = 0, kKeyReleased = 1 };

// Role and state numbers of the AT-SPI2 protocol.
enum : std::uint32_t {
    // Only the roles this bridge produces or reports are named. roleName and localizedRoleName
    // answer panel for any other number.
    kRoleDialog = 16,
    kRoleFrame = 23,
    kRoleImage = 27,
    kRoleLabel = 29,
    kRolePanel = 39,
    kRolePushButton = 43,
    kRoleSlider = 51,
    kRoleToggleButton = 62,
    kRoleApplication = 75,
    kRoleEntry = 79,
    kRoleNotification = 101
};
// These are bit positions in the two 32-bit words of GetState, not masks. stateWords puts state n
// into word n/32, bit n%32. For example, read-only (43) lands in word 1, bit 11.
enum : unsigned {
    kActive = 1,
    kEnabled = 8,
    kFocusable = 11,
    kFocused = 12,
    kHorizontal = 14,
    kModal = 16,
    kPressed = 20,
    kSensitive = 24,
    kShowing = 25,
    kVisible = 30,
    kReadOnly = 43
};
// Only coordinate type 0 (screen) is named. inCoordinates and toScreen treat every other value as
// relative to the node's window.
enum : std::uint32_t { kLayerWidget = 3, kLayerWindow = 7 };
enum : std::uint32_t { kCoordScreen = 0 };

// Push buttons and image buttons share one protocol role. A value outside the switch falls through
// to panel.
std::uint32_t roleNumber(Role role) {
    switch (role) {
        case Role::Window: return kRoleFrame;
        case Role::Panel: return kRolePanel;
        case Role::Slider: return kRoleSlider;
        case Role::ReadOnlyText: return kRoleEntry;
        case Role::PushButton:
        case Role::ImageButton: return kRolePushButton;
        case Role::ToggleButton: return kRoleToggleButton;
        case Role::Image: return kRoleImage;
        case Role::Dialog: return kRoleDialog;
        case Role::Label: return kRoleLabel;
    }
    return kRolePanel;
}

// Gives the protocol's role text for the numbers roleNumber and roleOf produce. Any unknown number
// reads "panel", matching roleNumber's fallback.
const char* roleName(std::uint32_t role) {
    switch (role) {
        case kRoleFrame: return "frame";
        case kRoleDialog: return "dialog";
        case kRoleLabel: return "label";
        case kRoleImage: return "image";
        case kRolePushButton: return "push button";
        case kRoleSlider: return "slider";
        case kRoleToggleButton: return "toggle button";
        case kRoleApplication: return "application";
        case kRoleEntry: return "entry";
        case kRoleNotification: return "notification";
        default: return "panel";
    }
}

// Said in the program's language.
const char* localizedRoleName(std::uint32_t role) {
    // Same numbers and same panel fallback as roleName, so the two names of a role always agree.
    switch (role) {
        case kRoleFrame: return "Fenster";
        case kRoleDialog: return "Dialog";
        case kRoleLabel: return "Beschriftung";
        case kRoleImage: return "Bild";
        case kRolePushButton: return "Schalter";
        case kRoleSlider: return "Schieberegler";
        case kRoleToggleButton: return "Umschalter";
        case kRoleApplication: return "Anwendung";
        case kRoleEntry: return "Eingabefeld";
        case kRoleNotification: return "Benachrichtigung";
        default: return "Fläche";
    }
}

// Maps one toolkit state flag to its protocol bit number. A value that is not exactly one of the
// listed flags yields 0.
unsigned stateNumber(AccessibleState state) {
    switch (state) {
        case kStateFocusable: return kFocusable;
        case kStateFocused: return kFocused;
        case kStateReadOnly: return kReadOnly;
        case kStatePressed: return kPressed;
        case kStateVisible: return kVisible;
        case kStateShowing: return kShowing;
        case kStateEnabled: return kEnabled;
        case kStateActive: return kActive;
        case kStateModal: return kModal;
        case kStateHorizontal: return kHorizontal;
    }
    return 0;
}

// These strings are the detail of StateChanged events sent by stateChanged. A value not listed
// yields an empty detail.
const char* stateName(AccessibleState state) {
    switch (state) {
        case kStateFocusable: return "focusable";
        case kStateFocused: return "focused";
        case kStateReadOnly: return "read-only";
        case kStatePressed: return "pressed";
        case kStateVisible: return "visible";
        case kStateShowing: return "showing";
        case kStateEnabled: return "enabled";
        case kStateActive: return "active";
        case kStateModal: return "modal";
        case kStateHorizontal: return "horizontal";
    }
    return "";
}

// Walks every bit of the toolkit state word and sets the protocol bit for each one that is set. An
// enabled node is also reported sensitive. For example, focusable|enabled sets bits 11, 8 and 24
// of word 0, and word 1 stays 0.
std::array<std::uint32_t, 2> stateWords(unsigned states) {
    std::array<std::uint32_t, 2> words{};
    // Word index is number/32 and bit is number%32. Numbers 0..63 fit the two words.
    auto set = [&](unsigned number) { words[number / 32] |= 1u << (number % 32); };
    // The loop ends when shifting pushes the single bit out of the unsigned, after one pass per
    // bit of the type.
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        if (!(states & bit)) continue;
        set(stateNumber(static_cast<AccessibleState>(bit)));
        if (bit == kStateEnabled) set(kSensitive);
    }
    return words;
}

// Every vtable and async call in this file is registered with the bridge itself as userdata, so
// this cast undoes that.
AtspiBridge& bridgeOf(void* userdata) { return *static_cast<AtspiBridge*>(userdata); }

// Method handlers find their object in the call, property handlers are given its path.
std::optional<NodeId> nodeOf(const char* path) { return path ? nodeOfPath(path) : std::nullopt; }
// A method call carries the object path it was sent to. Property handlers get the path as a
// parameter instead.
std::optional<NodeId> nodeOf(sd_bus_message* m) { return nodeOf(sd_bus_message_get_path(m)); }

// The root has no description in the tree, so it yields nullopt just like an unknown path.
// Handlers that accept the root therefore test for kApplicationNode before calling this. Going
// through the bridge's describe lets the announcement node be found too.
std::optional<AccessibleNode> describedOf(const char* path, void* userdata) {
    const std::optional<NodeId> id = nodeOf(path);
    if (!id || *id == kApplicationNode) return std::nullopt;
    return bridgeOf(userdata).describe(*id);
}
std::optional<AccessibleNode> describedOf(sd_bus_message* m, void* userdata) {
    return describedOf(sd_bus_message_get_path(m), userdata);
}

// The error name is what the client sees. The negative return tells sd-bus to answer the call with
// that error.
int unknownObject(sd_bus_error* error) {
    return sd_bus_error_set(error, "org.freedesktop.DBus.Error.UnknownObject", "no such accessible");
}

// ---- references (so)

int appendReference(sd_bus_message* m, const std::string& name, const std::string& path) {
    return sd_bus_message_append(m, "(so)", name.c_str(), path.c_str());
}

// Every reference to one of our nodes names this connection's unique name, which embed stores
// before the objects are published.
int appendNode(sd_bus_message* m, AtspiBridge& b, NodeId node) {
    return appendReference(m, b.uniqueName(), pathOf(node));
}

// The protocol's null reference: an empty bus name with kNullPath.
int appendNull(sd_bus_message* m) { return appendReference(m, "", kNullPath); }

// Builds and sends a one-reference reply: nullopt becomes the null reference. The reply is
// unreferenced on every path, and the first failing step's negative code is returned.
int replyNode(sd_bus_message* call, AtspiBridge& b, std::optional<NodeId> node) {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0) r = node ? appendNode(reply, b, *node) : appendNull(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// ---- Accessible

int getName(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
            sd_bus_error* error) {
    // The root is named by the tree's application name; every other node by its description. An
    // unknown path is an error.
    const std::optional<NodeId> id = nodeOf(path);
    if (id && *id == kApplicationNode)
        return sd_bus_message_append(reply, "s", bridgeOf(userdata).tree().applicationName().c_str());
    const auto node = describedOf(path, userdata);
    if (!node) return unknownObject(error);
    return sd_bus_message_append(reply, "s", node->name.c_str());
}

// No object has a description: the property is always empty.
int getEmpty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "");
}

// Every object reports the same fixed locale.
int getLocale(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "de");
}

// The root's parent is the desktop reference taken from the registry's Embed answer. Other nodes
// name their described parent.
int getParent(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
              sd_bus_error* error) {
    AtspiBridge& b = bridgeOf(userdata);
    const std::optional<NodeId> id = nodeOf(path);
    if (id && *id == kApplicationNode) return appendReference(reply, b.desktopName(), b.desktopPath());
    const auto node = describedOf(path, userdata);
    if (!node) return unknownObject(error);
    return appendNode(reply, b, node->parent);
}

// Any path that parses to a node id is accepted, the root included, without describing it. The
// count is the size of the tree's child list.
int getChildCount(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                  sd_bus_error* error) {
    const std::optional<NodeId> id = nodeOf(path);
    if (!id) return unknownObject(error);
    return sd_bus_message_append(reply, "i", static_cast<int>(bridgeOf(userdata).tree().children(*id).size()));
}

// The object path itself serves as the id; a null path gives "".
int getAccessibleId(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", path ? path : "");
}

// The index is read before the object is looked up. An index outside the child list answers the
// null reference, not an error.
int getChildAtIndex(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int index = 0;
    const int r = sd_bus_message_read(m, "i", &index);
    if (r < 0) return r;
    const std::optional<NodeId> id = nodeOf(m);
    if (!id) return unknownObject(error);
    const std::vector<NodeId> children = bridgeOf(userdata).tree().children(*id);
    if (index < 0 || static_cast<std::size_t>(index) >= children.size())
        return replyNode(m, bridgeOf(userdata), std::nullopt);
    return replyNode(m, bridgeOf(userdata), children[static_cast<std::size_t>(index)]);
}

// The array is opened and closed even when there are no children. Once any step fails, r stays
// negative and the remaining appends are skipped.
int getChildren(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    AtspiBridge& b = bridgeOf(userdata);
    const std::optional<NodeId> id = nodeOf(m);
    if (!id) return unknownObject(error);
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(so)");
    for (const NodeId child : b.tree().children(*id))
        if (r >= 0) r = appendNode(reply, b, child);
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// The root answers -1. Any other node is looked up among its parent's children; a node no list
// names answers -1. For example, the announcement node is never listed, so it always reports -1.
int getIndexInParent(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const std::optional<NodeId> id = nodeOf(m);
    if (!id) return unknownObject(error);
    if (*id == kApplicationNode) return sd_bus_reply_method_return(m, "i", -1);
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    const std::vector<NodeId> siblings = bridgeOf(userdata).tree().children(node->parent);
    const auto at = std::find(siblings.begin(), siblings.end(), *id);
    return sd_bus_reply_method_return(m, "i", at == siblings.end() ? -1 : static_cast<int>(at - siblings.begin()));
}

// Protocol relation numbers, local to this function. A relation not listed maps to 0.
std::uint32_t relationNumber(Relation relation) {
    enum : std::uint32_t { kLabelFor = 1, kLabelledBy = 2, kSubwindowOf = 12 };
    switch (relation) {
        case Relation::LabelFor: return kLabelFor;
        case Relation::LabelledBy: return kLabelledBy;
        case Relation::SubwindowOf: return kSubwindowOf;
    }
    return 0;
}

// One entry per kind of relation, with all its targets.
int getRelationSet(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    // Relations are grouped by kind in order of first appearance. For example, [LabelledBy A,
    // SubwindowOf W, LabelledBy B] gives two entries: (2, [A, B]) then (12, [W]). The root has no
    // relations and answers an empty array.
    const std::optional<NodeId> id = nodeOf(m);
    if (!id) return unknownObject(error);
    std::vector<AccessibleRelation> relations;
    if (*id != kApplicationNode) {
        const auto node = describedOf(m, userdata);
        if (!node) return unknownObject(error);
        relations = node->relations;
    }
    std::vector<Relation> kinds;
    for (const AccessibleRelation& r : relations)
        if (std::find(kinds.begin(), kinds.end(), r.type) == kinds.end()) kinds.push_back(r.type);
    AtspiBridge& b = bridgeOf(userdata);
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(ua(so))");
    for (const Relation kind : kinds) {
        // Each entry is a struct of the relation number and an array of target references. Both
        // containers are closed before the next kind.
        if (r >= 0) r = sd_bus_message_open_container(reply, 'r', "ua(so)");
        if (r >= 0) r = sd_bus_message_append(reply, "u", relationNumber(kind));
        if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(so)");
        for (const AccessibleRelation& target : relations)
            if (r >= 0 && target.type == kind) r = appendNode(reply, b, target.target);
        if (r >= 0) r = sd_bus_message_close_container(reply);
        if (r >= 0) r = sd_bus_message_close_container(reply);
    }
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// The root is always an application. The announcement node is a notification only while the bridge
// holds an announcement for describedOf to find. Any other node takes its mapped role.
std::optional<std::uint32_t> roleOf(sd_bus_message* m, void* userdata) {
    const std::optional<NodeId> id = nodeOf(m);
    if (id && *id == kApplicationNode) return kRoleApplication;
    if (id && *id == kAnnouncementNode) return describedOf(m, userdata) ? std::optional(kRoleNotification) : std::nullopt;
    const auto node = describedOf(m, userdata);
    if (!node) return std::nullopt;
    return roleNumber(node->role);
}

// GetRole, GetRoleName and GetLocalizedRoleName share roleOf, so an unknown path fails the same
// way in all three.
int getRole(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const auto role = roleOf(m, userdata);
    return role ? sd_bus_reply_method_return(m, "u", *role) : unknownObject(error);
}

int getRoleName(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const auto role = roleOf(m, userdata);
    return role ? sd_bus_reply_method_return(m, "s", roleName(*role)) : unknownObject(error);
}

int getLocalizedRoleName(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const auto role = roleOf(m, userdata);
    return role ? sd_bus_reply_method_return(m, "s", localizedRoleName(*role)) : unknownObject(error);
}

// The root has no states: both words are zero. Any other node's flags are converted by stateWords.
int getState(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const std::optional<NodeId> id = nodeOf(m);
    unsigned states = 0;
    if (!id) return unknownObject(error);
    if (*id != kApplicationNode) {
        const auto node = describedOf(m, userdata);
        if (!node) return unknownObject(error);
        states = node->states;
    }
    const auto words = stateWords(states);
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    // The array length is fixed at 2, matching the two words stateWords returns.
    if (r >= 0) r = sd_bus_message_append(reply, "au", 2, words[0], words[1]);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Every object, the root included, answers the same single toolkit attribute.
int getAttributes(sd_bus_message* m, void*, sd_bus_error*) {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_append(reply, "a{ss}", 1, "toolkit", "tintara");
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Whatever path is asked, the answer is the root's reference.
int getApplication(sd_bus_message* m, void* userdata, sd_bus_error*) {
    return replyNode(m, bridgeOf(userdata), kApplicationNode);
}

// nullopt stands for the root, which offers Accessible and Application. Every described node
// offers Accessible and Component, plus Value when it has a range, Text when its role is
// ReadOnlyText, and Action when it has any action. getInterfaces and hasInterface both use this
// list, so what is advertised and what is dispatched agree.
std::vector<const char*> interfacesOf(const std::optional<AccessibleNode>& node) {
    if (!node) return {kAccessible, kApplication};
    std::vector<const char*> names = {kAccessible, kComponent};
    if (node->range) names.push_back(kValue);
    if (node->role == Role::ReadOnlyText) names.push_back(kText);
    if (!node->actions.empty()) names.push_back(kAction);
    return names;
}

// The root passes with no description. Any other path must be describable or the call errors.
int getInterfaces(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const std::optional<NodeId> id = nodeOf(m);
    if (!id) return unknownObject(error);
    const auto node = describedOf(m, userdata);
    if (*id != kApplicationNode && !node) return unknownObject(error);
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "s");
    for (const char* name : interfacesOf(node))
        if (r >= 0) r = sd_bus_message_append(reply, "s", name);
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Properties are handed the path, while methods read it from the message. Both reach the node
// through nodeOf.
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

// ---- Application (the root only)

int getToolkit(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // Literal toolkit name, version and AT-SPI version. The same for every caller.
    return sd_bus_message_append(reply, "s", "tintara");
}

int getVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "1.0");
}

int getAtspiVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "2.1");
}

int getId(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*) {
    return sd_bus_message_append(reply, "i", bridgeOf(userdata).applicationId);
}

int setId(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata, sd_bus_error*) {
    return sd_bus_message_read(value, "i", &bridgeOf(userdata).applicationId);
}

// The locale category is read to consume the argument and then ignored.
int getApplicationLocale(sd_bus_message* m, void*, sd_bus_error*) {
    std::uint32_t category = 0;
    const int r = sd_bus_message_read(m, "u", &category);
    return r < 0 ? r : sd_bus_reply_method_return(m, "s", "de");
}

// Registered under the shared prefix, but hasInterface admits Application only at the root.
const sd_bus_vtable kApplicationVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", getToolkit, 0, 0),
    SD_BUS_PROPERTY("Version", "s", getVersion, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", getAtspiVersion, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", getId, setId, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", getApplicationLocale, 0),
    SD_BUS_VTABLE_END,
};

// ---- Component

// The rectangle in the coordinates asked for: the screen, or the window's
// client area (our nodes' parent is always their window).
Rect inCoordinates(AtspiBridge& b, const AccessibleNode& node, std::uint32_t coordType) {
    // A window's rectangle is its own client area's origin, so it is returned as is in either
    // system. For other nodes, the parent window's screen origin is subtracted. Example: a control
    // at screen left 300 in a window at left 100 reports left 200. If the parent cannot be
    // described, screen coordinates are returned.
    Rect r = node.screen;
    if (coordType == kCoordScreen || IsWindowRole(node.role)) return r;
    if (const auto window = b.tree().describe(node.parent)) {
        r.left -= window->screen.left;
        r.top -= window->screen.top;
    }
    return r;
}

// A reader's point may be any number: the sum is clamped, never overflows.
Point toScreen(AtspiBridge& b, const AccessibleNode& node, Point p, std::uint32_t coordType) {
    // The reverse of inCoordinates: a window measures from itself, any other node from its parent
    // window.
    const NodeId window = IsWindowRole(node.role) ? node.id : node.parent;
    if (coordType == kCoordScreen) return p;
    const auto w = b.tree().describe(window);
    if (!w) return p;
    // Adds in long long and clamps, so a window-relative x of INT_MAX in a window at left 10 gives
    // INT_MAX instead of wrapping negative.
    auto add = [](int a, int b2) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b2, INT_MIN, INT_MAX));
    };
    return {add(p.x, w->screen.left), add(p.y, w->screen.top)};
}

// The coordinate type is read before the node is described. The rectangle goes out as one (iiii)
// struct.
int getExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    std::uint32_t coordType = 0;
    const int r = sd_bus_message_read(m, "u", &coordType);
    if (r < 0) return r;
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    const Rect e = inCoordinates(bridgeOf(userdata), *node, coordType);
    return sd_bus_reply_method_return(m, "(iiii)", e.left, e.top, e.width, e.height);
}

// Same conversion as GetExtents, answering only the origin.
int getPosition(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    std::uint32_t coordType = 0;
    const int r = sd_bus_message_read(m, "u", &coordType);
    if (r < 0) return r;
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    const Rect e = inCoordinates(bridgeOf(userdata), *node, coordType);
    return sd_bus_reply_method_return(m, "ii", e.left, e.top);
}

// Takes no coordinate type: width and height are the same in every system.
int getSize(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    return sd_bus_reply_method_return(m, "ii", node->screen.width, node->screen.height);
}

// The reader's point is moved into screen coordinates, then tested against the node's screen
// rectangle.
int contains(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int x = 0, y = 0;
    std::uint32_t coordType = 0;
    const int r = sd_bus_message_read(m, "iiu", &x, &y, &coordType);
    if (r < 0) return r;
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    return sd_bus_reply_method_return(m, "b",
                                      node->screen.contains(toScreen(bridgeOf(userdata), *node, {x, y}, coordType)));
}

// Only windows search their subtree; any other node answers the null reference. A hit on the
// window itself is also turned into null, so only a descendant is ever returned.
int getAccessibleAtPoint(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int x = 0, y = 0;
    std::uint32_t coordType = 0;
    const int r = sd_bus_message_read(m, "iiu", &x, &y, &coordType);
    if (r < 0) return r;
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    AtspiBridge& b = bridgeOf(userdata);
    if (!IsWindowRole(node->role)) return replyNode(m, b, std::nullopt);
    std::optional<NodeId> at = b.tree().nodeAt(node->id, toScreen(b, *node, {x, y}, coordType));
    if (at == node->id) at.reset();
    return replyNode(m, b, at);
}

// Windows are on the window layer and everything else on the widget layer.
int getLayer(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    return sd_bus_reply_method_return(m, "u", IsWindowRole(node->role) ? kLayerWindow : kLayerWidget);
}

// Always 0, sent as a 16-bit int to match "n".
int getMdiZOrder(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "n", std::int16_t{0});
}

// The node id is not described first, so the tree alone decides what happens and what bool is
// answered.
int grabFocus(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const std::optional<NodeId> id = nodeOf(m);
    if (!id) return unknownObject(error);
    return sd_bus_reply_method_return(m, "b", bridgeOf(userdata).tree().grabFocus(*id));
}

// Every object reports itself fully opaque.
int getAlpha(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "d", 1.0); }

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

// ---- Value

std::optional<ValueRange> rangeOf(const char* path, void* userdata) {
    // nullopt both for an unknown path and for a node without a range. A Value property on either
    // answers UnknownObject.
    const auto node = describedOf(path, userdata);
    if (!node) return std::nullopt;
    return node->range;
}

// One getter per ValueRange field serves MinimumValue, MaximumValue, MinimumIncrement and
// CurrentValue.
template <double ValueRange::*field>
int getRangeField(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                  sd_bus_error* error) {
    const auto range = rangeOf(path, userdata);
    if (!range) return unknownObject(error);
    return sd_bus_message_append(reply, "d", (*range).*field);
}

// Value's Text is the node's value string, the same field that textOf serves to the Text
// interface.
int getValueText(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                 sd_bus_error* error) {
    const auto node = describedOf(path, userdata);
    if (!node) return unknownObject(error);
    return sd_bus_message_append(reply, "s", node->value.c_str());
}

// The double is read before the path is resolved. Any false answer from the tree's setValue, or an
// unparsable path, becomes InvalidArgs. A return of 1 reports success to sd-bus.
int setCurrent(sd_bus*, const char* path, const char*, const char*, sd_bus_message* value, void* userdata,
               sd_bus_error* error) {
    double wanted = 0;
    const int r = sd_bus_message_read(value, "d", &wanted);
    if (r < 0) return r;
    const std::optional<NodeId> id = nodeOf(path);
    if (!id || !bridgeOf(userdata).tree().setValue(*id, wanted))
        return sd_bus_error_set(error, "org.freedesktop.DBus.Error.InvalidArgs", "the value cannot be set");
    return 1;
}

// CurrentValue is the only writable property. Its getter reads the same range field the reader
// sets.
const sd_bus_vtable kValueVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MinimumValue", "d", getRangeField<&ValueRange::minimum>, 0, 0),
    SD_BUS_PROPERTY("MaximumValue", "d", getRangeField<&ValueRange::maximum>, 0, 0),
    SD_BUS_PROPERTY("MinimumIncrement", "d", getRangeField<&ValueRange::step>, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("CurrentValue", "d", getRangeField<&ValueRange::current>, setCurrent, 0, 0),
    SD_BUS_PROPERTY("Text", "s", getValueText, 0, 0),
    SD_BUS_VTABLE_END,
};

// ---- Text (read-only, one line; the units a reader reads by in atspi_text)

std::optional<std::string> textOf(const char* path, void* userdata) {
    // A text node's text is its value string, not its name.
    const auto node = describedOf(path, userdata);
    if (!node) return std::nullopt;
    return node->value;
}
std::optional<std::string> textOf(sd_bus_message* m, void* userdata) {
    return textOf(sd_bus_message_get_path(m), userdata);
}

// The count is computed from the value text by characterCount.
int getCharacterCount(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                      sd_bus_error* error) {
    const auto text = textOf(path, userdata);
    return text ? sd_bus_message_append(reply, "i", characterCount(*text)) : unknownObject(error);
}

// The caret comes from the node's selection record, which selectionChanged compares against to
// decide which event to send.
int getCaretOffset(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error* error) {
    const auto node = describedOf(path, userdata);
    return node ? sd_bus_message_append(reply, "i", node->selection.caret) : unknownObject(error);
}

// The offset is read first. The tree receives the raw id and offset and its bool is the reply.
int setCaretOffset(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int offset = 0;
    const int r = sd_bus_message_read(m, "i", &offset);
    if (r < 0) return r;
    const std::optional<NodeId> id = nodeOf(m);
    if (!id) return unknownObject(error);
    return sd_bus_reply_method_return(m, "b", bridgeOf(userdata).tree().setCaret(*id, offset));
}

// Start and end are handed unchanged to characters(), which decides how out-of-range values read.
int getText(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int start = 0, end = 0;
    const int r = sd_bus_message_read(m, "ii", &start, &end);
    if (r < 0) return r;
    const auto text = textOf(m, userdata);
    return text ? sd_bus_reply_method_return(m, "s", characters(*text, start, end).c_str()) : unknownObject(error);
}

// The argument is read before the text lookup. The character is answered as an int.
int getCharacterAtOffset(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int offset = 0;
    const int r = sd_bus_message_read(m, "i", &offset);
    if (r < 0) return r;
    const auto text = textOf(m, userdata);
    return text ? sd_bus_reply_method_return(m, "i", static_cast<int>(characterAt(*text, offset)))
                : unknownObject(error);
}

// Answers the span's text together with its start and end offsets, the (sii) shape of the three
// boundary methods.
int replySpan(sd_bus_message* m, const std::string& text, TextSpan span) {
    return sd_bus_reply_method_return(m, "sii", characters(text, span.start, span.end).c_str(), span.start, span.end);
}

// GetTextBeforeOffset, GetTextAtOffset, GetTextAfterOffset.
template <Around where>
int getTextAround(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    // One instantiation each for Before, At and After. The reader's boundary number is forwarded
    // unchanged to boundarySpan.
    int offset = 0;
    std::uint32_t boundary = 0;
    const int r = sd_bus_message_read(m, "iu", &offset, &boundary);
    if (r < 0) return r;
    const auto text = textOf(m, userdata);
    return text ? replySpan(m, *text, boundarySpan(*text, offset, boundary, where)) : unknownObject(error);
}

// Like getTextAround, but the granularity number goes to granularSpan.
int getStringAtOffset(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int offset = 0;
    std::uint32_t granularity = 0;
    const int r = sd_bus_message_read(m, "iu", &offset, &granularity);
    if (r < 0) return r;
    const auto text = textOf(m, userdata);
    return text ? replySpan(m, *text, granularSpan(*text, offset, granularity)) : unknownObject(error);
}

// One selection at most: what the user selected in the text.
int getNSelections(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    // A collapsed selection (start equal to end, a bare caret) counts as none.
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    return sd_bus_reply_method_return(m, "i", node->selection.start < node->selection.end ? 1 : 0);
}

int getSelection(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int index = 0;
    const int r = sd_bus_message_read(m, "i", &index);
    if (r < 0) return r;
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    const TextSelection& s = node->selection;
    // Any index other than 0, or an empty selection, answers (0, 0) rather than an error.
    if (index != 0 || s.start >= s.end) return sd_bus_reply_method_return(m, "ii", 0, 0);
    return sd_bus_reply_method_return(m, "ii", s.start, s.end);
}

// The text has one look throughout: one run without attributes of its own.
int replyWholeRun(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    // Answers an empty attribute set spanning the whole text. For example, a five-character text
    // answers ({}, 0, 5) whatever offset was asked.
    const auto text = textOf(m, userdata);
    if (!text) return unknownObject(error);
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_append(reply, "a{ss}ii", 0, 0, characterCount(*text));
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// The offset is read only to consume the argument; every offset lies in the one run.
int getTextAttributes(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int offset = 0;
    const int r = sd_bus_message_read(m, "i", &offset);
    return r < 0 ? r : replyWholeRun(m, userdata, error);
}

// The "b" argument is read into an int, as sd-bus reads booleans. Both arguments are ignored after
// the read.
int getAttributeRun(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int offset = 0, includeDefaults = 0;
    const int r = sd_bus_message_read(m, "ib", &offset, &includeDefaults);
    return r < 0 ? r : replyWholeRun(m, userdata, error);
}

// Every attribute name reads as empty across the whole text, with the defined flag false.
int getAttributeValue(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int offset = 0;
    const char* name = nullptr;
    const int r = sd_bus_message_read(m, "is", &offset, &name);
    if (r < 0) return r;
    const auto text = textOf(m, userdata);
    return text ? sd_bus_reply_method_return(m, "siib", "", 0, characterCount(*text), 0) : unknownObject(error);
}

// Also serves GetDefaultAttributeSet: always an empty dictionary, for any path.
int getDefaultAttributes(sd_bus_message* m, void*, sd_bus_error*) {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_append(reply, "a{ss}", 0);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Boxes of characters in the coordinates asked for, as Component's extents are.
Rect boxInCoordinates(AtspiBridge& b, const AccessibleNode& node, Rect box, std::uint32_t coordType) {
    // Swaps the box into a copy of the node so inCoordinates applies the same window offset as
    // GetExtents. A window's text box therefore stays in screen coordinates.
    AccessibleNode placed = node;
    placed.screen = box;
    return inCoordinates(b, placed, coordType);
}

// Four bare ints, not a struct, matching the "iiii" reply of the character methods.
int replyBox(sd_bus_message* m, Rect box) {
    return sd_bus_reply_method_return(m, "iiii", box.left, box.top, box.width, box.height);
}

// Boxes come per character from the tree. An offset outside them answers an all-zero box.
int getCharacterExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int offset = 0;
    std::uint32_t coordType = 0;
    const int r = sd_bus_message_read(m, "iu", &offset, &coordType);
    if (r < 0) return r;
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    AtspiBridge& b = bridgeOf(userdata);
    const std::vector<Rect> boxes = b.tree().characterBounds(node->id);
    if (offset < 0 || offset >= static_cast<int>(boxes.size())) return replyBox(m, {});
    return replyBox(m, boxInCoordinates(b, *node, boxes[static_cast<std::size_t>(offset)], coordType));
}

// Start and end may arrive in either order; min and max put them in order. An empty union answers
// the zero box unconverted, so it is not shifted by the window offset.
int getRangeExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int start = 0, end = 0;
    std::uint32_t coordType = 0;
    const int r = sd_bus_message_read(m, "iiu", &start, &end, &coordType);
    if (r < 0) return r;
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    AtspiBridge& b = bridgeOf(userdata);
    const Rect united = unitedBounds(b.tree().characterBounds(node->id), std::min(start, end), std::max(start, end));
    return replyBox(m, united.empty() ? Rect{} : boxInCoordinates(b, *node, united, coordType));
}

// The point is moved to screen coordinates first, because the character boxes are screen
// rectangles.
int getOffsetAtPoint(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int x = 0, y = 0;
    std::uint32_t coordType = 0;
    const int r = sd_bus_message_read(m, "iiu", &x, &y, &coordType);
    if (r < 0) return r;
    const auto node = describedOf(m, userdata);
    if (!node) return unknownObject(error);
    AtspiBridge& b = bridgeOf(userdata);
    const Point screen = toScreen(b, *node, {x, y}, coordType);
    return sd_bus_reply_method_return(m, "i", characterAtPoint(b.tree().characterBounds(node->id), screen));
}

// GetDefaultAttributes and GetDefaultAttributeSet share one handler.
const sd_bus_vtable kTextVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", getCharacterCount, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", getCaretOffset, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", getText, 0),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", setCaretOffset, 0),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", getTextAround<Around::Before>, 0),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", getTextAround<Around::At>, 0),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", getTextAround<Around::After>, 0),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", getStringAtOffset, 0),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", getCharacterAtOffset, 0),
    SD_BUS_METHOD("GetAttributeValue", "is", "siib", getAttributeValue, 0),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", getTextAttributes, 0),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", getAttributeRun, 0),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", getDefaultAttributes, 0),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", getDefaultAttributes, 0),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", getCharacterExtents, 0),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", getRangeExtents, 0),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", getOffsetAtPoint, 0),
    SD_BUS_METHOD("GetNSelections", "", "i", getNSelections, 0),
    SD_BUS_METHOD("GetSelection", "i", "ii", getSelection, 0),
    SD_BUS_VTABLE_END,
};

// ---- Action

std::optional<std::vector<AccessibleAction>> actionsOf(const char* path, void* userdata) {
    // Yields the node's action list, or nullopt for an unknown path so callers can answer
    // UnknownObject.
    const auto node = describedOf(path, userdata);
    if (!node) return std::nullopt;
    return node->actions;
}
std::optional<std::vector<AccessibleAction>> actionsOf(sd_bus_message* m, void* userdata) {
    return actionsOf(sd_bus_message_get_path(m), userdata);
}

// An unknown path errors; a node with no actions reports 0.
int getNActions(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                sd_bus_error* error) {
    const auto actions = actionsOf(path, userdata);
    return actions ? sd_bus_message_append(reply, "i", static_cast<int>(actions->size())) : unknownObject(error);
}

// One of the action's texts by index; an index out of range reads empty.
template <std::string AccessibleAction::*text>
int getActionText(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    // The index is read before the object is looked up. An index outside the list answers "".
    int index = 0;
    const int r = sd_bus_message_read(m, "i", &index);
    if (r < 0) return r;
    const auto actions = actionsOf(m, userdata);
    if (!actions) return unknownObject(error);
    if (index < 0 || static_cast<std::size_t>(index) >= actions->size()) return sd_bus_reply_method_return(m, "s", "");
    const AccessibleAction& a = (*actions)[static_cast<std::size_t>(index)];
    return sd_bus_reply_method_return(m, "s", (a.*text).c_str());
}

// Reads the index and answers an empty description for every action.
int getActionDescription(sd_bus_message* m, void*, sd_bus_error*) {
    int index = 0;
    const int r = sd_bus_message_read(m, "i", &index);
    return r < 0 ? r : sd_bus_reply_method_return(m, "s", "");
}

// One (sss) entry per action: spoken name, empty description and key binding.
int getActions(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    const auto actions = actionsOf(m, userdata);
    if (!actions) return unknownObject(error);
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(sss)");
    for (const AccessibleAction& a : *actions)
        if (r >= 0) r = sd_bus_message_append(reply, "(sss)", a.spokenName.c_str(), "", a.keyBinding.c_str());
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// The index goes to the tree unchecked; its bool is the reply.
int doAction(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    int index = 0;
    const int r = sd_bus_message_read(m, "i", &index);
    if (r < 0) return r;
    const std::optional<NodeId> id = nodeOf(m);
    if (!id) return unknownObject(error);
    return sd_bus_reply_method_return(m, "b", bridgeOf(userdata).tree().doAction(*id, index));
}

// Same shape as the Action interface's own vtable, with NActions served by getNActions.
const sd_bus_vtable kActionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", getNActions, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", getActionDescription, 0),
    SD_BUS_METHOD("GetName", "i", "s", getActionText<&AccessibleAction::name>, 0),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", getActionText<&AccessibleAction::spokenName>, 0),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", getActionText<&AccessibleAction::keyBinding>, 0),
    SD_BUS_METHOD("GetActions", "", "a(sss)", getActions, 0),
    SD_BUS_METHOD("DoAction", "i", "b", doAction, 0),
    SD_BUS_VTABLE_END,
};

// ---- Cache

int getItems(sd_bus_message* m, void*, sd_bus_error*) {
    // Opens and closes an empty array explicitly, so the reply always has the declared signature.
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "((so)(so)(so)iiassusau)");
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Registered at one fixed path, not under the fallback prefix, so findObject never sees it.
const sd_bus_vtable kCacheVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", getItems, 0),
    SD_BUS_VTABLE_END,
};

// ---- which objects have which interface

bool hasInterface(const std::optional<AccessibleNode>& node, bool root, const char* interface) {
    // The root offers exactly Accessible and Application, whatever node is passed. Other nodes
    // offer what interfacesOf lists for their description.
    if (root) return std::strcmp(interface, kAccessible) == 0 || std::strcmp(interface, kApplication) == 0;
    if (!node) return false;
    for (const char* name : interfacesOf(node))
        if (std::strcmp(name, interface) == 0) return true;
    return false;
}

// Returning 0 tells sd-bus this path does not offer the interface. Returning 1 with *found set
// dispatches to the vtable with the bridge as userdata. Example: a label without actions has no
// Action interface, so an Action call on its path never reaches getActionText.
int findObject(sd_bus*, const char* path, const char* interface, void* userdata, void** found, sd_bus_error*) {
    const std::optional<NodeId> id = nodeOfPath(path);
    if (!id) return 0;
    AtspiBridge& b = bridgeOf(userdata);
    const bool root = *id == kApplicationNode;
    // The bridge's describe is used so the announcement node, which no child list holds, is still
    // found.
    if (!hasInterface(root ? std::nullopt : b.describe(*id), root, interface)) return 0;
    *found = userdata;
    return 1;
}

}   // namespace

// The start deadline is fixed at construction and covers everything from GetAddress to the Embed
// answer.
AtspiBridge::AtspiBridge(AccessibleTree& tree, sdbus::Bus session)
    : tree_(tree), startDeadlineUs_(sdbus::monotonicNowUs() + kStartTimeoutUs), session_(std::move(session)) {}

// Fails only when there is no session bus or the question cannot be sent. Later failures end the
// service from onPollReady instead of failing open.
std::unique_ptr<AtspiBridge> AtspiBridge::open(AccessibleTree& tree, std::string& whyNot) {
    sd_bus* session = nullptr;
    const int r = sd_bus_open_user(&session);
    sdbus::Bus sessionBus(session);
    if (r < 0) {
        whyNot = "no D-Bus session: " + std::string(std::strerror(-r));
        return nullptr;
    }
    std::unique_ptr<AtspiBridge> bridge(new AtspiBridge(tree, std::move(sessionBus)));
    if (!bridge->ask(whyNot)) return nullptr;
    return bridge;
}

// Asked without activation: where no accessibility bus runs, none is started.
bool AtspiBridge::ask(std::string& whyNot) {
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(session_.get(), &call, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                           "GetAddress");
    // The wrapper owns the call message for this scope, whichever path returns.
    const sdbus::Message question(call);
    if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
    sd_bus_slot* slot = nullptr;
    if (r >= 0)
        r = sd_bus_call_async(session_.get(), &slot, call, sdbus::callMember<&AtspiBridge::answered>, this,
                              kStartTimeoutUs);
    // call_ keeps the pending call's slot; on failure slot is still null and nothing is held.
    call_.reset(slot);
    if (r < 0) whyNot = "cannot ask for the accessibility bus: " + std::string(std::strerror(-r));
    return r >= 0;
}

// An error (nothing owns org.a11y.Bus, the call timed out) or an empty address: no accessibility bus.
void AtspiBridge::answered(sd_bus_message* reply) {
    // Only a non-error reply carrying a non-empty string moves on to Answered. onPollReady then
    // connects, outside this callback.
    const char* address = nullptr;
    if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "s", &address) > 0 && address &&
        *address) {
        address_ = address;
        phase_ = Phase::Answered;
    } else {
        phase_ = Phase::Ended;
    }
}

// The session bus is let go: from here on only the accessibility bus is polled.
void AtspiBridge::connect() {
    // The pending-call slot belongs to the session bus, so it is released before that bus.
    call_.reset();
    session_.reset();
    sd_bus* bus = nullptr;
    // bus_ takes ownership even if a later step fails. With the bus-client flag, sd-bus sends
    // Hello itself once the connection is started.
    int r = sd_bus_new(&bus);
    bus_.reset(bus);
    if (r >= 0) r = sd_bus_set_address(bus, address_.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
    // sd_bus_start does not wait for Hello. onPollReady checks sd_bus_is_ready and only then calls
    // embed.
    phase_ = r >= 0 ? Phase::Connecting : Phase::Ended;
}

// Once the bus has said Hello, the unique name is known without waiting.
void AtspiBridge::embed() {
    const char* unique = nullptr;
    // Taking the unique name does not wait, because Hello has already been answered.
    int r = sd_bus_get_unique_name(bus_.get(), &unique);
    if (r >= 0 && unique) uniqueName_ = unique;
    // Objects are published before Embed is sent, so they already answer when the registry or a
    // reader looks at the root.
    if (r >= 0 && !publish()) r = -1;
    sd_bus_slot* slot = nullptr;
    // The plug sent to the registry is our unique name with the root path; the answer is handled
    // in embedded.
    if (r >= 0)
        r = sd_bus_call_method_async(bus_.get(), &slot, "org.a11y.atspi.Registry", kRootPath, "org.a11y.atspi.Socket",
                                     "Embed", sdbus::callMember<&AtspiBridge::embedded>, this, "(so)",
                                     uniqueName_.c_str(), kRootPath);
    call_.reset(slot);
    phase_ = r >= 0 ? Phase::Embedding : Phase::Ended;
}

// Six fallback vtables share one prefix and one find callback. The cache object gets a fixed path.
// Registration stops at the first failure and returns false.
bool AtspiBridge::publish() {
    sd_bus* bus = bus_.get();
    const std::pair<const char*, const sd_bus_vtable*> interfaces[] = {
        {kAccessible, kAccessibleVtable},
        {kApplication, kApplicationVtable},
        {kComponent, kComponentVtable},
        {kValue, kValueVtable},
        {kText, kTextVtable},
        {kAction, kActionVtable},
    };
    int r = 0;
    for (const auto& [name, vtable] : interfaces)
        if (r >= 0) r = sd_bus_add_fallback_vtable(bus, nullptr, kAccessiblePrefix, name, vtable, findObject, this);
    if (r >= 0)
        r = sd_bus_add_object_vtable(bus, nullptr, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", kCacheVtable, this);
    return r >= 0;
}

// The registry answers the desktop, which is the root's parent.
void AtspiBridge::embedded(sd_bus_message* reply) {
    // An error, or a reply that does not read as (so), ends the service. Name and path are copied
    // into members before the reply is released.
    const char* name = nullptr;
    const char* path = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "(so)", &name, &path) <= 0) {
        phase_ = Phase::Ended;
        return;
    }
    desktopName_ = name;
    desktopPath_ = path;
    phase_ = Phase::Published;
    // Only now does emit send anything, since phase_ has just become Published.
    announceActiveWindow();
}

// What a reader listening from the start has heard by now: the window that
// is active, and the control that has the focus in it.
void AtspiBridge::announceActiveWindow() {
    // Only windows that are direct children of the root, and only their direct children, are
    // checked. Each active window is announced before its focused control.
    for (const NodeId window : tree_.children(kApplicationNode)) {
        const auto w = tree_.describe(window);
        if (!w || !(w->states & kStateActive)) continue;
        windowActivated(window, true);
        for (const NodeId control : tree_.children(window)) {
            const auto c = tree_.describe(control);
            if (!c || !(c->states & kStateFocused)) continue;
            // The focused state change comes before the Focus event, in the order a reader would
            // have heard them live.
            stateChanged(control, kStateFocused, true);
            focused(control);
        }
    }
}

// Every event has the body (s detail, i detail1, i detail2, v any, a{sv} properties).
void AtspiBridge::emit(NodeId node, const char* interface, const char* member, const char* detail, int detail1,
                       const char* variantType, const void* variantValue, int detail2) {
    // Before Published, every event is dropped without building a message.
    if (phase_ != Phase::Published) return;
    sd_bus_message* signal = nullptr;
    const std::string path = pathOf(node);
    int r = sd_bus_message_new_signal(bus_.get(), &signal, path.c_str(), interface, member);
    if (r >= 0) r = sd_bus_message_append(signal, "sii", detail, detail1, detail2);
    if (r >= 0) r = sd_bus_message_open_container(signal, 'v', variantType);
    // The variant holds one value of the basic type named by variantType's first character. For
    // "s", variantValue is the string itself; for "i" and "d" it points at an int32 or double.
    if (r >= 0) r = sd_bus_message_append_basic(signal, variantType[0], variantValue);
    if (r >= 0) r = sd_bus_message_close_container(signal);
    // The properties dictionary is always empty.
    if (r >= 0) r = sd_bus_message_append(signal, "a{sv}", 0);
    // The send result is not checked; the signal is unreferenced either way.
    if (r >= 0) sd_bus_send(bus_.get(), signal, nullptr);
    sd_bus_message_unref(signal);
}

// Focus carries no data: zero details and an int 0 in the variant.
void AtspiBridge::focused(NodeId node) {
    const std::int32_t none = 0;
    emit(node, "org.a11y.atspi.Event.Focus", "Focus", "", 0, "i", &none);
}

// An unknown node sends nothing. The variant holds the current value of the range.
void AtspiBridge::valueChanged(NodeId node) {
    const auto n = tree_.describe(node);
    if (!n) return;
    // Only what has a Value interface: readers ask it for the value, and log
    // an error for each event from an object without one.
    if (n->range)
        emit(node, "org.a11y.atspi.Event.Object", "PropertyChange", "accessible-value", 0, "d", &n->range->current);
}

// Offsets and lengths count characters, not bytes: the whole old text goes, the new one comes.
void AtspiBridge::textChanged(NodeId node, const std::string& was, const std::string& now) {
    // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx). For example, a five-letter
    // word with two two-byte letters is 7 bytes and counts 5.
    auto characters = [](const std::string& text) {
        return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    const char* event = "TextChanged";
    // The delete is sent before the insert, both at offset 0, with detail2 as the length in
    // characters. An empty old or new text sends no event of its own.
    if (!was.empty()) emit(node, "org.a11y.atspi.Event.Object", event, "delete", 0, "s", was.c_str(), characters(was));
    if (!now.empty()) emit(node, "org.a11y.atspi.Event.Object", event, "insert", 0, "s", now.c_str(), characters(now));
}

// Readers follow the caret by its own event, and the selection by another.
void AtspiBridge::selectionChanged(NodeId node, const TextSelection& was) {
    // The caret event carries the new caret offset in detail1. A move of the selection ends alone
    // sends only TextSelectionChanged.
    const auto n = tree_.describe(node);
    if (!n) return;
    const std::int32_t none = 0;
    if (n->selection.caret != was.caret)
        emit(node, "org.a11y.atspi.Event.Object", "TextCaretMoved", "", n->selection.caret, "i", &none);
    if (n->selection.start != was.start || n->selection.end != was.end)
        emit(node, "org.a11y.atspi.Event.Object", "TextSelectionChanged", "", 0, "i", &none);
}

// The new name travels in the variant. An unknown node sends nothing.
void AtspiBridge::nameChanged(NodeId node) {
    const auto n = tree_.describe(node);
    if (n) emit(node, "org.a11y.atspi.Event.Object", "PropertyChange", "accessible-name", 0, "s", n->name.c_str());
}

// The detail is the state's name; detail1 is 1 when set and 0 when cleared.
void AtspiBridge::stateChanged(NodeId node, AccessibleState state, bool set) {
    const std::int32_t none = 0;
    emit(node, "org.a11y.atspi.Event.Object", "StateChanged", stateName(state), set ? 1 : 0, "i", &none);
}

// An unknown window still sends the event, with an empty name.
void AtspiBridge::windowActivated(NodeId window, bool active) {
    const auto n = tree_.describe(window);
    const std::string name = n ? n->name : std::string();
    emit(window, "org.a11y.atspi.Event.Window", active ? "Activate" : "Deactivate", "", 0, "s", name.c_str());
}

// Politeness 1: polite, after what is being said.
std::optional<AccessibleNode> AtspiBridge::describe(NodeId node) {
    // The announcement node answers whatever the last announce stored, or an empty optional before
    // the first one. Every other id goes to the tree.
    if (node == kAnnouncementNode) return announcement_;
    return tree_.describe(node);
}

// Orca 43 speaks an object of role notification when it becomes showing,
// and has no ear for object:announcement, which newer readers take (with
// politeness 1: polite, after what is being said). The notification is a
// node of the window that no list of children names: flat review and Tab
// never meet it.
void AtspiBridge::announce(NodeId window, const std::string& text) {
    // An unknown window announces nothing. Each call replaces the previous announcement node,
    // which takes the window's rectangle and visible, showing and enabled states.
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
    // The showing change on the notification node is sent first, then Announcement on the window
    // with the text and detail1 1.
    emit(kAnnouncementNode, "org.a11y.atspi.Event.Object", "StateChanged", "showing", 1, "i", &none);
    emit(window, "org.a11y.atspi.Event.Object", "Announcement", "", 1, "s", text.c_str());
}

// As a toolkit's bridge does, through the registry, which asks each reader
// listening for keys in turn and answers whether one of them consumed it.
// The registry reads the event as (uiiiisb), whatever its introspection
// data says ((uiuuisb)), and refuses the latter as invalid arguments.
std::uint64_t AtspiBridge::offerKey(const ReaderKey& key) {
    // Before Published, no entry is made and 0 is returned.
    if (phase_ != Phase::Published) return 0;
    const std::uint64_t ticket = nextTicket_++;
    // The map entry is made before the call, because its address is the callback's userdata and
    // where the decision lands.
    OfferedKey& offered = offeredKeys_[ticket];
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus_.get(), &call, "org.a11y.atspi.Registry",
                                           "/org/a11y/atspi/registry/deviceeventcontroller",
                                           "org.a11y.atspi.DeviceEventController", "NotifyListenersSync");
    const sdbus::Message question(call);
    // Every number is cast to int32 to fit the (uiiiisb) layout the registry reads.
    if (r >= 0)
        r = sd_bus_message_append(call, "(uiiiisb)", key.press ? kKeyPressed : kKeyReleased,
                                  static_cast<std::int32_t>(key.keysym), static_cast<std::int32_t>(key.keycode),
                                  static_cast<std::int32_t>(key.modifiers),
                                  static_cast<std::int32_t>(key.timeMs), key.text.c_str(), key.typesText ? 1 : 0);
    sd_bus_slot* slot = nullptr;
    // The call times out after kKeyTimeoutUs. keyAnswered then sees the timeout error and lets the
    // key pass.
    if (r >= 0) r = sd_bus_call_async(bus_.get(), &slot, call, keyAnswered, &offered, kKeyTimeoutUs);
    offered.call.reset(slot);
    // If the call could not be sent, the key is decided at once as passed.
    if (r < 0) offered.decision = KeyDecision::Passed;
    return ticket;
}

// An error, the time running out among them, lets the key pass.
int AtspiBridge::keyAnswered(sd_bus_message* reply, void* offered, sd_bus_error*) {
    // Only a non-error reply whose bool reads true consumes the key. Returning 0 reports the
    // callback itself as handled.
    int consumed = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "b", &consumed) <= 0)
        consumed = 0;
    static_cast<OfferedKey*>(offered)->decision = consumed ? KeyDecision::Consumed : KeyDecision::Passed;
    return 0;
}

KeyDecision AtspiBridge::keyDecision(std::uint64_t ticket) {
    // An unknown ticket, such as the 0 from an unpublished bridge, passes. After the service ends,
    // every key passes.
    const auto it = offeredKeys_.find(ticket);
    if (it == offeredKeys_.end()) return KeyDecision::Passed;
    const KeyDecision decision = ended() ? KeyDecision::Passed : it->second.decision;
    // A decided entry is erased, so each ticket yields its final decision once. A Waiting entry
    // stays for the next poll.
    if (decision != KeyDecision::Waiting) offeredKeys_.erase(it);
    return decision;
}

// After the service ends, -1 stops the event loop from watching any descriptor.
int AtspiBridge::pollFd() const { return ended() ? -1 : sdbus::pollFdOf(polledBus()); }

// Asks the bus being polled for the events it wants.
short AtspiBridge::pollEvents() const { return sdbus::pollEventsOf(polledBus()); }

int AtspiBridge::pollTimeoutMs() const {
    if (ended()) return -1;
    // Until published, the start deadline caps the wait so onPollReady can end a start that took
    // too long. Afterwards, only the bus's own timeouts count.
    return sdbus::pollTimeoutMsOf(polledBus(), phase_ == Phase::Published ? UINT64_MAX : startDeadlineUs_);
}

// The step that an answer allows is taken after the bus has handled it, not
// inside its callback. A bus that fails ends the service: the program goes on
// without readers.
void AtspiBridge::onPollReady() {
    if (ended()) return;
    // A processing error on the polled bus ends the service.
    if (sdbus::processAll(polledBus()) < 0) phase_ = Phase::Ended;
    // The checks run in order, so one call can go from Answered to Connecting and, if the new bus
    // is already ready, on to embed.
    if (phase_ == Phase::Answered) connect();
    if (phase_ == Phase::Connecting && sd_bus_is_ready(bus_.get()) > 0) embed();
    // Reaching the deadline ends a start that has not yet been published, whatever step it is in.
    if (phase_ != Phase::Published && sdbus::monotonicNowUs() >= startDeadlineUs_) phase_ = Phase::Ended;
}

}   // namespace platform::atspi
