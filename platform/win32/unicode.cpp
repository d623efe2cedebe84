// Win32 backend: UTF-8 <-> UTF-16 <-> ANSI through MultiByteToWideChar and
// WideCharToMultiByte.
#include "platform/win32/unicode.hpp"

#include <windows.h>

namespace platform::win32 {

namespace {

// Converts in two passes: the first call, given no buffer, returns the byte count, and the second
// fills a string of exactly that size. Passing the length explicitly keeps any terminator out of
// the count.
std::string narrow(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), length, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

// Uses the same two passes as narrow, but counts UTF-16 units: "é" is two UTF-8 bytes and one
// unit.
std::wstring toWide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), n);
    return out;
}

std::string toUtf8(const std::wstring& wide) { return narrow(CP_UTF8, wide); }

// Goes through UTF-16, since the system converts only between a code page and UTF-16.
std::string toAnsi(const std::string& utf8) { return narrow(CP_ACP, toWide(utf8)); }

}  // namespace platform::win32
