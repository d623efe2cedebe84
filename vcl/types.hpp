// Basic types of the class library: shift flags, mouse buttons, event signatures
// and the exceptions that carry the platform's German messages.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "colour/colour.hpp"
#include "platform/platform.hpp"

namespace vcl {

using colour::TColor;
class TObject;

// The state flags every mouse event carries: the seam's modifier and button
// bits as they come, and the double click the class library finds itself.
enum TShiftFlag : unsigned {
    ssShift = platform::kShift,
    ssAlt = platform::kAlt,
    ssCtrl = platform::kCtrl,
    ssLeft = platform::kLeftHeld,
    ssRight = platform::kRightHeld,
    ssMiddle = platform::kMiddleHeld,
    ssDouble = platform::kMiddleHeld << 1,
};

class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(unsigned bits) : bits_(bits) {}
    constexpr bool Contains(TShiftFlag f) const { return (bits_ & f) != 0; }
    constexpr unsigned bits() const { return bits_; }
    friend constexpr bool operator==(TShiftState, TShiftState) = default;

private:
    unsigned bits_ = 0;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TObject {
public:
    virtual ~TObject() = default;
};

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The silent exception: it ends the handler that raised it, and the event
// guard shows nothing for it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation abgebrochen") {}
};
[[noreturn]] void Abort();

// A failed system call: "Win32-Fehler. Code: %d.\n%s", or the generic text without a code.
class EOSError : public Exception {
public:
    EOSError(int code, const std::string& systemText);
    int ErrorCode() const { return code_; }

private:
    int code_;
};

// The message rule of the error box: a full stop is appended unless the message
// is empty or already ends in "." or a character that sorts below it.
std::string ErrorBoxText(const std::string& message);

}  // namespace vcl
