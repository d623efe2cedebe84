// The portal's request paths and the Response match rule.
//
// The rule quotes its values with ': unique names and object paths cannot
// hold one, so no escaping is needed.
#include "platform/portal/request_names.hpp"

namespace platform::portal {

namespace {

std::string objectPathOf(std::string_view kind, std::string_view caller, std::string_view token) {
    std::string sender(caller.starts_with(':') ? caller.substr(1) : caller);
    for (char& c : sender)
        if (c == '.') c = '_';
    return "/org/freedesktop/portal/desktop/" + std::string(kind) + "/" + sender + "/" + std::string(token);
}

}  // namespace

std::string requestPathOf(std::string_view caller, std::string_view token) {
    return objectPathOf("request", caller, token);
}

std::string sessionPathOf(std::string_view caller, std::string_view token) {
    return objectPathOf("session", caller, token);
}

std::string responseRuleOf(std::string_view portal, std::string_view requestPath) {
    return "type='signal',sender='" + std::string(portal) +
           "',interface='org.freedesktop.portal.Request',member='Response',path='" + std::string(requestPath) + "'";
}

}  // namespace platform::portal
