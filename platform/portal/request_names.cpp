// The portal's request paths and the Response match rule.
//
// The rule quotes its values with ': unique names and object paths cannot
// hold one, so no escaping is needed.
#include "platform/portal/request_names.hpp"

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

}  // namespace platform::portal
