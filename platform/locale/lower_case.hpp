// Lower case for the Unix backends, by the C library's case tables.
#pragma once

#include <string>

namespace platform::locale {

// Every letter of UTF-8 text in lower case: by the user's locale when it
// speaks UTF-8 (so that its own rules hold, Turkish for one), otherwise by
// C.UTF-8. Bytes that are not UTF-8 are kept as they are.
std::string lowerCase(const std::string& utf8);

}  // namespace platform::locale
