// The names of one portal request, worked out before it is made.
#pragma once

#include <string>
#include <string_view>

namespace platform::portal {

// The object path of the Request that answers a call made with handle_token
// `token` by the connection whose unique name is `caller` (":1.42" answers on
// /org/freedesktop/portal/desktop/request/1_42/TOKEN).
std::string requestPathOf(std::string_view caller, std::string_view token);

// The object path of the Session that CreateSession makes for session_handle_token `token`.
std::string sessionPathOf(std::string_view caller, std::string_view token);

// The match rule of that Request's Response signal as sent by `portal`, the
// unique name of the portal's connection.
std::string responseRuleOf(std::string_view portal, std::string_view requestPath);

}  // namespace platform::portal
