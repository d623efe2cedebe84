// The pure parts of the AT-SPI2 bridge: object paths of nodes, and text
// offsets, which AT-SPI2 counts in characters while our strings are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/accessibility.hpp"

namespace platform::atspi {

inline constexpr const char* kAccessiblePrefix = "/org/a11y/atspi/accessible";
inline constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* kNullPath = "/org/a11y/atspi/null";

std::string pathOf(NodeId node);
// The node a path names: the root, or a decimal id below the prefix; nullopt otherwise.
std::optional<NodeId> nodeOfPath(std::string_view path);

int characterCount(std::string_view utf8);
// Characters start..end (end -1 or beyond the text: to its end), clamped.
std::string characters(std::string_view utf8, int start, int end);
// The code point at a character offset, 0 outside the text.
std::uint32_t characterAt(std::string_view utf8, int offset);

}  // namespace platform::atspi
