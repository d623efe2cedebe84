// The names and times of one portal request, worked out before it is made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::portal {

// The object path of the Request that answers a call made with handle_token
// `token` by the connection whose unique name is `caller` (":1.42" answers on
// /org/freedesktop/portal/desktop/request/1_42/TOKEN).
std::string requestPathOf(std::string_view caller, std::string_view token);

// The match rule of that Request's Response signal as sent by `portal`, the
// unique name of the portal's connection.
std::string responseRuleOf(std::string_view portal, std::string_view requestPath);

// The wait for poll() until an absolute CLOCK_MONOTONIC time in µs, rounded up
// so that the wait never ends early; -1 for UINT64_MAX, which sd-bus uses for
// "no time set".
int millisecondsUntil(std::uint64_t deadlineUs, std::uint64_t nowUs);

}  // namespace platform::portal
