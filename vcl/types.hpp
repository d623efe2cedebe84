// Basic types of the class library: shift flags, mouse buttons, event signatures
// and the exceptions that carry the platform's German messages.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "colour/colour.hpp"

namespace vcl {

using colour::TColor;
class TObject;

// The state flags every mouse event carries.
enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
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
