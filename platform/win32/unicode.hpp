// Text conversions at the Win32 boundary: the seam speaks UTF-8, the W
// functions UTF-16 and CF_TEXT the ANSI code page. Invalid input never fails:
// the system substitutes its replacement characters.
#pragma once

#include <string>

namespace platform::win32 {

std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& wide);
std::string toAnsi(const std::string& utf8);

}  // namespace platform::win32
