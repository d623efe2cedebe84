// The names and numbers of the AT-SPI2 protocol that the bridge speaks, what
// the root tells about the program, and how the accessible model's roles,
// states and relations map to the protocol's numbers.
#pragma once

#include <array>
#include <cstdint>

#include "platform/accessibility.hpp"

namespace platform::atspi {

inline constexpr const char* kAccessibleInterface = "org.a11y.atspi.Accessible";
inline constexpr const char* kComponentInterface = "org.a11y.atspi.Component";
inline constexpr const char* kValueInterface = "org.a11y.atspi.Value";
inline constexpr const char* kTextInterface = "org.a11y.atspi.Text";
inline constexpr const char* kActionInterface = "org.a11y.atspi.Action";
inline constexpr const char* kApplicationInterface = "org.a11y.atspi.Application";
inline constexpr const char* kCacheInterface = "org.a11y.atspi.Cache";
inline constexpr const char* kCachePath = "/org/a11y/atspi/cache";
inline constexpr const char* kRegistryName = "org.a11y.atspi.Registry";

// What the program tells about itself: its language, its toolkit (our own
// class library) and its version, and the protocol version it speaks.
inline constexpr const char* kLocale = "de";
inline constexpr const char* kToolkitName = "tintara";
inline constexpr const char* kToolkitVersion = TINTARA_VERSION;
inline constexpr const char* kAtspiVersion = "2.1";

enum : std::uint32_t {
    kRoleDialog = 16,
    kRoleFrame = 23,
    kRoleImage = 27,
    kRoleLabel = 29,
    kRoleMenu = 33,
    kRoleMenuItem = 35,
    kRolePanel = 39,
    kRolePushButton = 43,
    kRoleSlider = 51,
    kRoleToggleButton = 62,
    kRoleApplication = 75,
    kRoleEntry = 79,
    kRoleNotification = 101
};
enum : std::uint32_t { kLayerWidget = 3, kLayerPopup = 5, kLayerWindow = 7 };
enum : std::uint32_t { kCoordScreen = 0 };

std::uint32_t roleNumber(Role role);
const char* roleName(std::uint32_t role);
// Said in the program's language.
const char* localizedRoleName(std::uint32_t role);

// The protocol's state set: two words of bits. Enabled is sensitive too.
std::array<std::uint32_t, 2> stateWords(unsigned states);
// As a StateChanged event names it.
const char* stateName(AccessibleState state);

std::uint32_t relationNumber(Relation relation);

}  // namespace platform::atspi
