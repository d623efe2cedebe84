// Reading a colour from text. Only the whole text counts: a colour with words
// around it, a fourth channel or a value past 255 is no colour.
#include "colour/parse.hpp"

#include <array>

namespace colour {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<int> hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Six digits, two a channel, or three, each standing for itself twice.
std::optional<Channels> fromHexDigits(std::string_view digits) {
    const std::size_t perChannel = digits.size() / 3;
    if (digits.size() != 6 && digits.size() != 3) return std::nullopt;
    std::array<int, 3> channels{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < 2; ++k) {
            const std::optional<int> d = hexDigit(digits[i * perChannel + k % perChannel]);
            if (!d) return std::nullopt;
            channels[i] = channels[i] * 16 + *d;
        }
    }
    return Channels{static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                    static_cast<std::uint8_t>(channels[2])};
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if ((text[i] | 0x20) != prefix[i]) return false;
    return true;
}

// One decimal channel, 0 to 255, with white space around it, up to the separator.
std::optional<std::uint8_t> decimalChannel(std::string_view& rest, char separator) {
    const std::size_t end = rest.find(separator);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view number = trimmed(rest.substr(0, end));
    rest.remove_prefix(end + 1);
    if (number.empty() || number.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : number) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// "rgb(R, G, B)": the function name in any case, white space anywhere between its parts.
std::optional<Channels> fromCssRgb(std::string_view text) {
    if (!startsWithNoCase(text, "rgb")) return std::nullopt;
    std::string_view rest = trimmed(text.substr(3));
    if (rest.empty() || rest.front() != '(' || rest.back() != ')') return std::nullopt;
    rest = rest.substr(1);
    const std::optional<std::uint8_t> red = decimalChannel(rest, ',');
    const std::optional<std::uint8_t> green = decimalChannel(rest, ',');
    const std::optional<std::uint8_t> blue = decimalChannel(rest, ')');
    if (!red || !green || !blue || !rest.empty()) return std::nullopt;
    return Channels{*red, *green, *blue};
}

}  // namespace

std::optional<Channels> channelsFromText(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('#')) return fromHexDigits(text.substr(1));
    if (text.size() == 6) return fromHexDigits(text);
    return fromCssRgb(text);
}

}  // namespace colour
