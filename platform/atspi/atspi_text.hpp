// The pure parts of the AT-SPI2 bridge: object paths of nodes, text
// offsets, which AT-SPI2 counts in characters while our strings are UTF-8,
// and the units a reader reads a text by (characters, words, the line).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility.hpp"

namespace platform::atspi {

inline constexpr const char* kAccessiblePrefix = "/org/a11y/atspi/accessible";
inline constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* kNullPath = "/org/a11y/atspi/null";
// The bridge's own node that speaks announcements; the class library's ids,
// counted up from 1, never get that far.
inline constexpr NodeId kAnnouncementNode = 0xFFFFFFFFu;

std::string pathOf(NodeId node);
// The node a path names: the root, or a decimal id below the prefix; nullopt otherwise.
std::optional<NodeId> nodeOfPath(std::string_view path);

int characterCount(std::string_view utf8);
// Characters start..end (end -1 or beyond the text: to its end), clamped.
std::string characters(std::string_view utf8, int start, int end);
// The code point at a character offset, 0 outside the text.
std::uint32_t characterAt(std::string_view utf8, int offset);

// Characters start..end of a text: a reader's range.
struct TextSpan {
    int start = 0;
    int end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// Which unit of a text GetTextAtOffset and its kin ask for: the protocol's
// boundary types 0..6 (a character; a word from its start or to its end; a
// sentence; a line). Our texts are one line and one sentence.
enum class Around { Before, At, After };
TextSpan boundarySpan(std::string_view utf8, int offset, std::uint32_t boundary, Around where);
// GetStringAtOffset's granularities 0..4: a character, a word (without the
// spaces around it), a sentence, a line, a paragraph.
TextSpan granularSpan(std::string_view utf8, int offset, std::uint32_t granularity);

// The characters' boxes that a span covers, united; empty for an empty span.
Rect unitedBounds(const std::vector<Rect>& characters, int start, int end);
// The character whose box holds the point, or -1.
int characterAtPoint(const std::vector<Rect>& characters, Point p);

}  // namespace platform::atspi
