// X11 backend: the clipboard, as owner of the CLIPBOARD selection, in three
// steps: take ownership, answer requests, hand over at exit; and the text of
// another owner, asked for when the user pastes.
//
// Features: TARGETS, MULTIPLE (ICCCM 2.6.2), TIMESTAMP, UTF8_STRING, TEXT,
// text/plain;charset=utf-8 and text/plain (all four answered with the UTF-8
// bytes) and STRING (Latin-1); every other target is refused; a clipboard
// manager gets the text at exit through SAVE_TARGETS.
//
// Quirks: ownership needs a real server timestamp, not CurrentTime; one comes
// from the PropertyNotify of a zero-length append to our own window. Ownership
// is confirmed by reading the owner back, since another client may have won.
// Requests from obsolete clients name no property: the answer goes into the
// property named like the target. Text that does not fit into one request is
// refused rather than sent incrementally (the program copies seven characters).
// A requestor that vanished makes our reply fail with an X error, which is
// recorded and ignored. Another owner's text is awaited for a second at most
// (an owner that hangs must not hang us) and taken only when it comes whole:
// an incremental (INCR) answer is longer than any colour. Any client can send us SelectionRequest and
// SelectionClear events: a request without a requestor gets no reply, and a
// clear only counts when the server no longer names us the owner.
#include "platform/x11/x11_platform.hpp"

#include <X11/Xatom.h>

#include <chrono>
#include <iterator>
#include <vector>

#include "platform/x11/latin1.hpp"

namespace platform::x11 {
namespace {

constexpr int kTimestampWaitMs = 500;
constexpr auto kHandOverLimit = std::chrono::seconds(2);
// A MULTIPLE request asks for a handful of forms; more than this is refused.
constexpr long kMaxMultiplePairs = 64;
constexpr int kPasteWaitMs = 1000;
// What is read of another owner's text, in 32-bit units: a colour is far shorter.
constexpr long kMaxPasteLongs = 1024;

struct PropertyOf {
    Window window;
    Atom property;
};

Bool isPropertyNotify(Display*, XEvent* event, XPointer arg) {
    const auto* wanted = reinterpret_cast<const PropertyOf*>(arg);
    return event->type == PropertyNotify && event->xproperty.window == wanted->window &&
           event->xproperty.atom == wanted->property;
}

Bool isSelectionNotify(Display*, XEvent* event, XPointer arg) {
    return event->type == SelectionNotify && event->xselection.selection == *reinterpret_cast<Atom*>(arg);
}

struct ConversionOf {
    Window requestor;
    Atom selection;
    Atom target;
};

Bool isConversionAnswer(Display*, XEvent* event, XPointer arg) {
    const auto* wanted = reinterpret_cast<const ConversionOf*>(arg);
    return event->type == SelectionNotify && event->xselection.requestor == wanted->requestor &&
           event->xselection.selection == wanted->selection && event->xselection.target == wanted->target;
}

}  // namespace

// A server timestamp, from the PropertyNotify of an append of nothing.
Time X11Platform::serverTime(Window xid) {
    PropertyOf wanted{xid, atoms_.TINTARA_TIMESTAMP_PROBE};
    XChangeProperty(display_, xid, wanted.property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimestampWaitMs);
    XEvent event;
    while (!connectionLost_ && std::chrono::steady_clock::now() < deadline) {
        if (XCheckIfEvent(display_, &event, isPropertyNotify, reinterpret_cast<XPointer>(&wanted)))
            return event.xproperty.time;
        waitReadable(10);
    }
    return lastEventTime_;
}

bool X11Platform::setClipboardText(WindowId, const std::string& text) {
    clipboardText_ = text;
    clipboardSince_ = serverTime(selectionWindow_);
    XSetSelectionOwner(display_, atoms_.CLIPBOARD, selectionWindow_, clipboardSince_);
    ownsClipboard_ = XGetSelectionOwner(display_, atoms_.CLIPBOARD) == selectionWindow_;
    return ownsClipboard_;
}

// Our own text as it stands; another owner's as UTF8_STRING, else as STRING.
std::optional<std::string> X11Platform::readClipboardText(WindowId) {
    if (ownsClipboard_) return clipboardText_;
    if (XGetSelectionOwner(display_, atoms_.CLIPBOARD) == None) return std::string{};
    if (std::optional<std::string> utf8 = requestClipboard(atoms_.UTF8_STRING)) return utf8;
    if (std::optional<std::string> latin1 = requestClipboard(XA_STRING)) return latin1ToUtf8(*latin1);
    return std::string{};
}

// The owner's text in the form target names, or nothing when it refuses, is
// silent or answers in another form.
std::optional<std::string> X11Platform::requestClipboard(Atom target) {
    XDeleteProperty(display_, selectionWindow_, atoms_.TINTARA_PASTE);
    XConvertSelection(display_, atoms_.CLIPBOARD, target, atoms_.TINTARA_PASTE, selectionWindow_, lastEventTime_);
    ConversionOf wanted{selectionWindow_, atoms_.CLIPBOARD, target};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPasteWaitMs);
    XEvent event;
    while (!connectionLost_ && !XCheckIfEvent(display_, &event, isConversionAnswer, reinterpret_cast<XPointer>(&wanted))) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        waitReadable(10);
    }
    if (connectionLost_ || event.xselection.property == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> text;
    if (XGetWindowProperty(display_, selectionWindow_, atoms_.TINTARA_PASTE, 0, kMaxPasteLongs, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        type == target && format == 8 && after == 0)
        text = std::string(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}

void X11Platform::onSelectionRequest(XEvent& e) {
    const XSelectionRequestEvent& request = e.xselectionrequest;
    // Only a forged request names no requestor, and XSendEvent would read None and
    // 1 as PointerWindow and InputFocus: the reply would reach some other window.
    if (request.requestor == PointerWindow || request.requestor == InputFocus) return;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    if (answerSelectionRequest(request))
        reply.property = request.property != None ? request.property : request.target;
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

// Writes the answer into the requestor's property; false when it is refused.
bool X11Platform::answerSelectionRequest(const XSelectionRequestEvent& request) {
    if (!ownsClipboard_ || request.selection != atoms_.CLIPBOARD || request.owner != selectionWindow_)
        return false;
    if (request.time != CurrentTime && request.time < clipboardSince_) return false;
    if (request.target == atoms_.MULTIPLE)
        return request.property != None && convertEach(request.requestor, request.property);
    return convert(request.target, request.requestor, request.property != None ? request.property : request.target);
}

// MULTIPLE: the property holds (target, property) atom pairs; each target is
// converted into its property, and a pair that fails gets None as its property.
bool X11Platform::convertEach(Window requestor, Atom pairsProperty) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, requestor, pairsProperty, 0, 2 * kMaxMultiplePairs, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data);
    std::vector<long> pairs;
    if (status == Success && (type == atoms_.ATOM_PAIR || type == XA_ATOM) && format == 32 && after == 0)
        pairs.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
    if (data) XFree(data);
    if (pairs.empty() || pairs.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        const auto target = static_cast<Atom>(pairs[i]);
        const auto property = static_cast<Atom>(pairs[i + 1]);
        if (target == atoms_.MULTIPLE || property == None || !convert(target, requestor, property)) pairs[i + 1] = None;
    }
    XChangeProperty(display_, requestor, pairsProperty, atoms_.ATOM_PAIR, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    return true;
}

// Writes the text in the form target names into property; false for what is not text.
bool X11Platform::convert(Atom target, Window requestor, Atom property) {
    auto put = [&](Atom type, int format, const void* data, std::size_t count) {
        XChangeProperty(display_, requestor, property, type, format, PropModeReplace,
                        static_cast<const unsigned char*>(data), static_cast<int>(count));
        return true;
    };
    // Room for the reply within one request, leaving space for the request header.
    const std::size_t maxBytes = static_cast<std::size_t>(XMaxRequestSize(display_)) * 4 - 64;
    if (target == atoms_.TARGETS) {
        const Atom offered[] = {atoms_.TARGETS, atoms_.MULTIPLE, atoms_.TIMESTAMP, atoms_.UTF8_STRING,
                                atoms_.TEXT_PLAIN_UTF8, atoms_.TEXT_PLAIN, XA_STRING, atoms_.TEXT};
        const std::vector<long> targets(std::begin(offered), std::end(offered));
        return put(XA_ATOM, 32, targets.data(), targets.size());
    }
    if (target == atoms_.TIMESTAMP) {
        const long since = static_cast<long>(clipboardSince_);
        return put(atoms_.INTEGER, 32, &since, 1);
    }
    const bool utf8 = target == atoms_.UTF8_STRING || target == atoms_.TEXT;
    const bool mime = target == atoms_.TEXT_PLAIN_UTF8 || target == atoms_.TEXT_PLAIN;
    if (utf8 || mime) {
        if (clipboardText_.size() > maxBytes) return false;
        return put(utf8 ? atoms_.UTF8_STRING : target, 8, clipboardText_.data(), clipboardText_.size());
    }
    if (target == XA_STRING) {
        const std::string latin1 = utf8ToLatin1(clipboardText_);
        if (latin1.size() > maxBytes) return false;
        return put(XA_STRING, 8, latin1.data(), latin1.size());
    }
    return false;
}

// A SelectionClear may be stale (the clipboard was taken back since it was sent)
// or forged by another client through XSendEvent: the server's owner decides.
void X11Platform::onSelectionClear(XEvent& e) {
    if (e.xselectionclear.selection == atoms_.CLIPBOARD)
        ownsClipboard_ = XGetSelectionOwner(display_, atoms_.CLIPBOARD) == selectionWindow_;
}

// At exit: a clipboard manager, if one runs, takes a copy; until it answers
// (or the time limit passes) the text is still served, to it among others.
void X11Platform::handOverClipboard() {
    if (!ownsClipboard_ || XGetSelectionOwner(display_, atoms_.CLIPBOARD_MANAGER) == None) return;
    XConvertSelection(display_, atoms_.CLIPBOARD_MANAGER, atoms_.SAVE_TARGETS, None, selectionWindow_,
                      clipboardSince_);
    const auto deadline = std::chrono::steady_clock::now() + kHandOverLimit;
    Atom manager = atoms_.CLIPBOARD_MANAGER;
    XEvent event;
    while (!connectionLost_ && std::chrono::steady_clock::now() < deadline) {
        if (XCheckIfEvent(display_, &event, isSelectionNotify, reinterpret_cast<XPointer>(&manager))) return;
        while (!connectionLost_ && XPending(display_) > 0) {
            XNextEvent(display_, &event);
            if (event.type == SelectionRequest) onSelectionRequest(event);
            if (event.type == SelectionNotify && event.xselection.selection == manager) return;
        }
        waitReadable(20);
    }
}

}  // namespace platform::x11
