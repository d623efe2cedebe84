/*
 * Turns the accessible model into the protocol's numbers and names. Roles become role numbers, and
 * those numbers become English and German names. State flags become the two-word state set and the
 * names StateChanged events use, and relations become relation numbers. Every function ends in a
 * fallback (panel, 0 or an empty name) for values that no case catches.
 */
#include "platform/atspi/protocol.hpp"

namespace platform::atspi {

namespace {

// The protocol's numbers for the states used here. State number n is bit n % 32 of word n / 32 in
// stateWords, so kReadOnly (43) is bit 11 of the second word.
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

// Takes one state flag of the model and gives its protocol number. A value that matches no case
// gives 0, which stateWords then sets as bit 0 of the first word.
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

}  // namespace

// Both kinds of push button share one protocol role, and read-only text is shown as an entry. A
// value outside the cases falls back to panel.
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
        case Role::Menu: return kRoleMenu;
        case Role::MenuItem: return kRoleMenuItem;
    }
    return kRolePanel;
}

// The default case answers "panel", which matches roleNumber's fallback, so any number without a
// name of its own reads as a panel.
const char* roleName(std::uint32_t role) {
    switch (role) {
        case kRoleFrame: return "frame";
        case kRoleDialog: return "dialog";
        case kRoleLabel: return "label";
        case kRoleMenu: return "menu";
        case kRoleMenuItem: return "menu item";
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

// These are the same roles as roleName, said in German to match kLocale. Numbers without a case
// answer the name for panel.
const char* localizedRoleName(std::uint32_t role) {
    switch (role) {
        case kRoleFrame: return "Fenster";
        case kRoleDialog: return "Dialog";
        case kRoleLabel: return "Beschriftung";
        case kRoleMenu: return "Menü";
        case kRoleMenuItem: return "Menüeintrag";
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

// Builds the protocol's state set from a mask of model flags. For example, kStateEnabled sets bit
// 8 of word 0 and also kSensitive, bit 24 of the same word.
std::array<std::uint32_t, 2> stateWords(unsigned states) {
    std::array<std::uint32_t, 2> words{};
    auto set = [&](unsigned number) { words[number / 32] |= 1u << (number % 32); };
    // Shifting an unsigned moves the bit out at the top and leaves 0, which ends the loop after
    // every bit of states has been tested once.
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        if (!(states & bit)) continue;
        set(stateNumber(static_cast<AccessibleState>(bit)));
        if (bit == kStateEnabled) set(kSensitive);
    }
    return words;
}

// A flag that matches no case gives the empty name.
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

// The three relations this model has, with their protocol numbers. Any other value gives 0.
std::uint32_t relationNumber(Relation relation) {
    enum : std::uint32_t { kLabelFor = 1, kLabelledBy = 2, kSubwindowOf = 12 };
    switch (relation) {
        case Relation::LabelFor: return kLabelFor;
        case Relation::LabelledBy: return kLabelledBy;
        case Relation::SubwindowOf: return kSubwindowOf;
    }
    return 0;
}

}  // namespace platform::atspi
