// Exceptions and the error box's message rule.
#include "vcl/types.hpp"

#include "vcl/messages.hpp"

namespace vcl {

namespace {

std::string osErrorMessage(int code, const std::string& systemText) {
    // Code 0 carries no error number, so the generic text is used instead.
    if (code == 0) return messages::kApiFailed;
    return messages::kOsErrorPrefix + std::to_string(code) + ".\n" + systemText;
}

}  // namespace

void Abort() { throw EAbort(); }

EOSError::EOSError(int code, const std::string& systemText)
    : Exception(osErrorMessage(code, systemText)), code_(code) {}

std::string ErrorBoxText(const std::string& message) {
    // Bytes compare unsigned. An ending such as ',' or '!' suppresses the full stop, while UTF-8
    // bytes of 0x80 and above do not.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
    return message + ".";
}

}  // namespace vcl
