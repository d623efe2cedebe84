// The case tables come from a locale object of our own (newlocale), so the
// program's global locale, which Xlib and the C library's formatting read,
// stays as it is. Without any UTF-8 locale, only ASCII letters are lowered.
#include "platform/locale/lower_case.hpp"

#include <climits>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

namespace platform::locale {
namespace {

bool speaksUtf8(locale_t loc) { return std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0; }

locale_t openCaseLocale() {
    if (locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t{})) {
        if (speaksUtf8(user)) return user;
        freelocale(user);
    }
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
}

// Opened once and kept for the life of the process.
locale_t caseLocale() {
    static const locale_t loc = openCaseLocale();
    return loc;
}

std::string asciiLowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Decodes and encodes under loc on this thread only.
std::string lowerCaseIn(locale_t loc, const std::string& text) {
    const locale_t previous = uselocale(loc);
    std::string out;
    out.reserve(text.size());
    std::mbstate_t in{};
    for (std::size_t at = 0; at < text.size();) {
        wchar_t wide = 0;
        const std::size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &in);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            out += text[at++];   // not UTF-8: kept, and decoding starts afresh after it
            in = {};
            continue;
        }
        const std::size_t used = length == 0 ? 1 : length;   // an embedded NUL
        char encoded[MB_LEN_MAX];
        std::mbstate_t outState{};
        const std::size_t written = std::wcrtomb(encoded, static_cast<wchar_t>(towlower_l(static_cast<wint_t>(wide), loc)), &outState);
        if (written == static_cast<std::size_t>(-1))
            out.append(text, at, used);
        else
            out.append(encoded, written);
        at += used;
    }
    uselocale(previous);
    return out;
}

}  // namespace

std::string lowerCase(const std::string& utf8) {
    const locale_t loc = caseLocale();
    return loc ? lowerCaseIn(loc, utf8) : asciiLowerCase(utf8);
}

}  // namespace platform::locale
