// UTF-8 to Latin-1, for the X properties and selection targets of type STRING,
// and back, for the text of keys.
#pragma once

#include <string>

namespace platform::x11 {

// Characters outside Latin-1, and malformed sequences, become '?'.
std::string utf8ToLatin1(const std::string& utf8);
std::string latin1ToUtf8(const std::string& latin1);

}  // namespace platform::x11
