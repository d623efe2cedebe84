// UTF-8 to Latin-1 conversion and back (ISO 8859-1 is the first 256 code points).
#include "platform/x11/latin1.hpp"

namespace platform::x11 {
namespace {

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int sequenceLength(unsigned char lead) {
    // Continuation bytes 0x80 to 0xBF and bytes 0xF8 to 0xFF start no sequence and give 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::string utf8ToLatin1(const std::string& utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = sequenceLength(lead);
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        // 0x7F >> length keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F = 3, then (3
        // << 6) | 0x29 = 0xE9, which is é.
        unsigned codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            codePoint = codePoint << 6 | (next & 0x3Fu);
        }
        out += valid && codePoint < 0x100 ? static_cast<char>(codePoint) : '?';
        // A bad sequence skips only its lead byte. Its continuation bytes then give 0 from
        // sequenceLength, and each of them becomes '?' too.
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

std::string latin1ToUtf8(const std::string& latin1) {
    std::string out;
    for (const char c : latin1) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            out += c;
        } else {
            // Each byte from 0x80 up becomes two bytes: 0xE9 gives 0xC3 followed by 0xA9.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace platform::x11
