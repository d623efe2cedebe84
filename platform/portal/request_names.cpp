// The portal's request paths, the Response match rule, and poll() waits.
//
// The rule quotes its values with ': unique names and object paths cannot
// hold one, so no escaping is needed.
#include "platform/portal/request_names.hpp"

#include <climits>
#include <limits>

namespace platform::portal {

std::string requestPathOf(std::string_view caller, std::string_view token) {
    std::string sender(caller.starts_with(':') ? caller.substr(1) : caller);
    for (char& c : sender)
        if (c == '.') c = '_';
    return "/org/freedesktop/portal/desktop/request/" + sender + "/" + std::string(token);
}

std::string responseRuleOf(std::string_view portal, std::string_view requestPath) {
    return "type='signal',sender='" + std::string(portal) +
           "',interface='org.freedesktop.portal.Request',member='Response',path='" + std::string(requestPath) + "'";
}

int millisecondsUntil(std::uint64_t deadlineUs, std::uint64_t nowUs) {
    if (deadlineUs == std::numeric_limits<std::uint64_t>::max()) return -1;
    if (deadlineUs <= nowUs) return 0;
    const std::uint64_t ms = (deadlineUs - nowUs + 999) / 1000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace platform::portal
