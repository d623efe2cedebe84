// Object paths, character offsets and text units for the AT-SPI2 bridge.
// Paths come from other programs on the bus: anything but the exact forms we
// hand out names no node. Text is our own UTF-8; offsets from readers may be
// anything, and one outside the text, or a unit that is not there, reads as
// the empty span at 0.
#include "platform/atspi/atspi_text.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace platform::atspi {

namespace {

// A byte whose top two bits are 10 continues a UTF-8 sequence; any other byte begins a character.
bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Byte offsets where each character starts, and the end.
std::vector<std::size_t> characterStarts(std::string_view utf8) {
    // Each entry is the byte offset where a character starts, and a final entry holds the total
    // size, so starts[i+1] - starts[i] is the byte length of character i. For example, "aé" (bytes
    // 61 C3 A9) gives {0, 1, 3}.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (!continues(static_cast<unsigned char>(utf8[i]))) starts.push_back(i);
    starts.push_back(utf8.size());
    return starts;
}

// Only space, tab and newline divide words; any other character, carriage return included, counts
// as part of a word.
bool isSpace(std::uint32_t c) { return c == ' ' || c == '\t' || c == '\n'; }

// There is one code point per character offset, so indices into the result are the same offsets
// readers use.
std::vector<std::uint32_t> codePoints(std::string_view utf8) {
    std::vector<std::uint32_t> codes;
    const int count = characterCount(utf8);
    for (int i = 0; i < count; ++i) codes.push_back(characterAt(utf8, i));
    return codes;
}

// The values follow AT-SPI2's numbering of boundary types. Sentence and line types are accepted,
// but no cut is made for them, so the whole text is one unit.
enum : std::uint32_t { kChar, kWordStart, kWordEnd, kSentenceStart, kSentenceEnd, kLineStart, kLineEnd };

// Where the units of a boundary type begin; each runs to the next, the last to the end.
std::vector<int> unitStarts(const std::vector<std::uint32_t>& text, std::uint32_t boundary) {
    const int count = static_cast<int>(text.size());
    std::vector<int> starts = {0};
    auto spaceAt = [&](int i) { return isSpace(text[static_cast<std::size_t>(i)]); };
    for (int i = 1; i < count; ++i) {
        // A word start cuts where a non-space follows a space, so each unit is a word with its
        // trailing spaces. A word end cuts where a space follows a non-space, so each unit is the
        // leading spaces with their word. For "ab cd", word starts give {0,3} and word ends give
        // {0,2}.
        const bool cut = boundary == kChar                                   ? true
                         : boundary == kWordStart                            ? spaceAt(i - 1) && !spaceAt(i)
                         : boundary == kWordEnd                              ? !spaceAt(i - 1) && spaceAt(i)
                                                                             : false;
        if (cut) starts.push_back(i);
    }
    return starts;
}

}   // namespace

// The application is the root path; every other node is the prefix, a slash, and the decimal id,
// e.g. node 7 gives prefix + "/7".
std::string pathOf(NodeId node) {
    if (node == kApplicationNode) return kRootPath;
    return std::string(kAccessiblePrefix) + "/" + std::to_string(node);
}

std::optional<NodeId> nodeOfPath(std::string_view path) {
    if (path == kRootPath) return kApplicationNode;
    const std::string_view prefix = kAccessiblePrefix;
    // After the prefix there must be a slash and at least one more character, so digits below is
    // never empty.
    if (!path.starts_with(prefix) || path.size() <= prefix.size() + 1 || path[prefix.size()] != '/')
        return std::nullopt;
    const std::string_view digits = path.substr(prefix.size() + 1);
    // A leading zero is refused, so each id has exactly the one path that pathOf produces, and "0"
    // names nothing.
    if (digits.front() == '0') return std::nullopt;
    NodeId id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The error check catches non-digits and overflow; the end check rejects anything trailing the
    // number.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

// This subtracts the end entry added by characterStarts.
int characterCount(std::string_view utf8) { return static_cast<int>(characterStarts(utf8).size()) - 1; }

std::string characters(std::string_view utf8, int start, int end) {
    const std::vector<std::size_t> starts = characterStarts(utf8);
    const int count = static_cast<int>(starts.size()) - 1;
    // An end that is negative or past the text means "to the end". The start is then clamped into
    // [0, end], so a reversed range gives the empty string.
    if (end < 0 || end > count) end = count;
    start = std::clamp(start, 0, end);
    return std::string(utf8.substr(starts[static_cast<std::size_t>(start)],
                                   starts[static_cast<std::size_t>(end)] - starts[static_cast<std::size_t>(start)]));
}

std::uint32_t characterAt(std::string_view utf8, int offset) {
    if (offset < 0 || offset >= characterCount(utf8)) return 0;
    const std::string one = characters(utf8, offset, offset + 1);
    const auto lead = static_cast<unsigned char>(one[0]);
    const int length = static_cast<int>(one.size());
    // The lead byte keeps 0x7F >> length bits (0x1F for two bytes, 0x0F for three), and each
    // continuation byte adds six. For é (C3 A9), 3 << 6 | 0x29 = 0xE9.
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (int i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(one[static_cast<std::size_t>(i)]) & 0x3Fu);
    return code;
}

TextSpan boundarySpan(std::string_view utf8, int offset, std::uint32_t boundary, Around where) {
    const std::vector<std::uint32_t> text = codePoints(utf8);
    const int count = static_cast<int>(text.size());
    // The offset may equal count, meaning the end of the text.
    if (boundary > kLineEnd || offset < 0 || offset > count) return {};
    if (count == 0) return {};
    const std::vector<int> starts = unitStarts(text, boundary);
    const int units = static_cast<int>(starts.size());
    auto unit = [&](int i) -> TextSpan {
        if (i < 0 || i >= units) return {};
        return {starts[static_cast<std::size_t>(i)], i + 1 < units ? starts[static_cast<std::size_t>(i) + 1] : count};
    };
    // The unit holding the offset; at the end of the text, the last one,
    // except for characters, where there is none.
    int at = 0;
    while (at + 1 < units && starts[static_cast<std::size_t>(at) + 1] <= offset) ++at;
    // With at past the last character, Before yields the final character, while any other position
    // yields the empty span. For "ab" at offset 2, Before gives {1,2}.
    if (boundary == kChar && offset == count) at = units;
    // For word starts in "ab cd" at offset 4, at is 1: Before gives {0,3}, and After gives unit 2,
    // which is empty.
    const int wanted = where == Around::Before ? at - 1 : where == Around::After ? at + 1 : at;
    return unit(wanted);
}

TextSpan granularSpan(std::string_view utf8, int offset, std::uint32_t granularity) {
    // The values follow AT-SPI2's granularity numbering. Sentence, line and paragraph all fall
    // through to the whole text.
    enum : std::uint32_t { kGranularChar, kGranularWord, kGranularParagraph = 4 };
    const std::vector<std::uint32_t> text = codePoints(utf8);
    const int count = static_cast<int>(text.size());
    if (granularity > kGranularParagraph || offset < 0 || offset > count) return {};
    if (granularity == kGranularChar) return offset < count ? TextSpan{offset, offset + 1} : TextSpan{};
    if (granularity != kGranularWord) return {0, count};
    auto spaceAt = [&](int i) { return isSpace(text[static_cast<std::size_t>(i)]); };
    // An offset at the end or on a space has no word. Otherwise the span grows both ways up to the
    // nearest spaces; "ab cd" at offset 4 gives {3,5}.
    if (offset == count || spaceAt(offset)) return {};
    int start = offset, end = offset;
    while (start > 0 && !spaceAt(start - 1)) --start;
    while (end < count && !spaceAt(end)) ++end;
    return {start, end};
}

Rect unitedBounds(const std::vector<Rect>& characters, int start, int end) {
    Rect united;
    const int count = static_cast<int>(characters.size());
    // The span is clipped to the rectangles that exist; if none lie inside it, the default Rect is
    // returned.
    for (int i = std::max(start, 0); i < std::min(end, count); ++i)
        united = united.united(characters[static_cast<std::size_t>(i)]);
    return united;
}

int characterAtPoint(const std::vector<Rect>& characters, Point p) {
    // Where rectangles overlap, the first match wins. If none contains the point, the result is
    // -1.
    for (std::size_t i = 0; i < characters.size(); ++i)
        if (characters[i].contains(p)) return static_cast<int>(i);
    return -1;
}

}   // namespace platform::atspi
