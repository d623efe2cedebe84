// Object paths and character offsets for the AT-SPI2 bridge. Paths come from
// other programs on the bus: anything but the exact forms we hand out names
// no node. Text is our own UTF-8; offsets from readers may be anything.
#include "platform/atspi/atspi_text.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace platform::atspi {

namespace {

bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Byte offsets where each character starts, and the end.
std::vector<std::size_t> characterStarts(std::string_view utf8) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (!continues(static_cast<unsigned char>(utf8[i]))) starts.push_back(i);
    starts.push_back(utf8.size());
    return starts;
}

}   // namespace

std::string pathOf(NodeId node) {
    if (node == kApplicationNode) return kRootPath;
    return std::string(kAccessiblePrefix) + "/" + std::to_string(node);
}

std::optional<NodeId> nodeOfPath(std::string_view path) {
    if (path == kRootPath) return kApplicationNode;
    const std::string_view prefix = kAccessiblePrefix;
    if (!path.starts_with(prefix) || path.size() <= prefix.size() + 1 || path[prefix.size()] != '/')
        return std::nullopt;
    const std::string_view digits = path.substr(prefix.size() + 1);
    if (digits.front() == '0') return std::nullopt;
    NodeId id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

int characterCount(std::string_view utf8) { return static_cast<int>(characterStarts(utf8).size()) - 1; }

std::string characters(std::string_view utf8, int start, int end) {
    const std::vector<std::size_t> starts = characterStarts(utf8);
    const int count = static_cast<int>(starts.size()) - 1;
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
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (int i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(one[static_cast<std::size_t>(i)]) & 0x3Fu);
    return code;
}

}   // namespace platform::atspi
