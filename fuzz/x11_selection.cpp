// libFuzzer target: the X11 backend answering SelectionRequest events from a
// hostile peer, on the X server of DISPLAY (fuzz/run.sh starts a private Xvfb).
//
// The real X11 platform takes the CLIPBOARD with a text of the input's choosing.
// A second connection, the peer, then sends it forged SelectionRequest events
// whose selection, target, property, requestor, owner and time the input picks;
// between them it may destroy requestor windows, fill their properties, steal
// the clipboard or forge a SelectionClear. All of it reaches the server before
// the platform handles any in its own dispatch(), so that the answers meet the
// windows and properties as the input left them; the input may then destroy
// one requestor window while the platform answers. Then:
// - every request from a peer window that is still there has one
//   SelectionNotify that echoes it, with the property set when the owner can
//   serve the request and None when it refuses; one from the window destroyed
//   while the platform answers may have one, as the owner may answer before the
//   server sees the destroy; a request that names no live window gets nothing,
//   and none gets two; a request sent while the platform owned the clipboard
//   may be refused when a forged SelectionClear came before it and the peer
//   takes the clipboard after it, as the platform then asks the server for the
//   owner, which may already be the peer;
// - every property the answers wrote holds exactly the data served;
// - the X errors caused by the platform's requests are the requestor's fault
//   only: BadWindow for a requestor that is gone or never was, BadAtom for a
//   property atom that does not exist. Round trips on both connections collect
//   every error before the checks; any other error aborts.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "platform/x11/latin1.hpp"

namespace {

constexpr Atom kBogusAtom = 0x1FFFFFFF;   // far beyond any atom a server has interned
constexpr int kWindows = 3;               // requestor windows per input
constexpr int kMaxOps = 24;
constexpr auto kAnswerLimit = std::chrono::seconds(10);

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "x11_selection: %s\n", what.c_str());
    std::abort();
}

struct Atoms {
    Atom CLIPBOARD, TARGETS, TIMESTAMP, UTF8_STRING, TEXT, TEXT_PLAIN_UTF8, TEXT_PLAIN, INTEGER, MULTIPLE,
        ATOM_PAIR, SAVE_TARGETS, INCR, DELETE, IMAGE_PNG, P0, P1, P2, PROBE, MARKER, CLOCK;
};

Atoms internAtoms(Display* d) {
    const auto in = [d](const char* name) { return XInternAtom(d, name, False); };
    return {in("CLIPBOARD"),  in("TARGETS"),   in("TIMESTAMP"),
            in("UTF8_STRING"), in("TEXT"),     in("text/plain;charset=utf-8"),
            in("text/plain"), in("INTEGER"),   in("MULTIPLE"),
            in("ATOM_PAIR"),  in("SAVE_TARGETS"), in("INCR"),
            in("DELETE"),     in("image/png"), in("FUZZ_P0"),
            in("FUZZ_P1"),    in("FUZZ_P2"),   in("FUZZ_PROBE"),
            in("FUZZ_MARKER"), in("FUZZ_CLOCK")};
}

// What the whole run shares: the platform, the peer connection and its fixed windows.
struct Session {
    std::unique_ptr<platform::Platform> platform;
    Display* peer = nullptr;
    Atoms atoms{};
    Window root = None;
    Window control = None;    // requestor of the probe and the marker; never destroyed
    Window longGone = None;   // an id of the peer's whose window was destroyed at the start
    std::set<unsigned long> goneWindows;   // this input's requestors that are no windows
};
Session g;

bool isRequestorsFault(const XErrorEvent& e) {
    if (e.error_code == BadWindow) return g.goneWindows.count(e.resourceid) > 0;
    if (e.error_code == BadAtom) return e.resourceid == kBogusAtom;
    return false;
}

int onXError(Display* display, XErrorEvent* error) {
    if (display != g.peer && isRequestorsFault(*error)) return 0;
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fail(std::string("X error on the ") + (display == g.peer ? "peer's" : "platform's") + " connection: " + text +
         ", request " + std::to_string(error->request_code) + ", resource " + std::to_string(error->resourceid));
}

Window createRequestor(bool propertyEvents) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = propertyEvents ? PropertyChangeMask : NoEventMask;
    return XCreateWindow(g.peer, g.root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask,
                         &attributes);
}

void startSession() {
    std::string whyNot;
    g.platform = platform::createPlatform({}, whyNot);
    if (!g.platform) fail("no X11 platform: " + whyNot);
    // dispatch() waits for an event or a tick: the tick bounds every wait.
    g.platform->startTimer(1, [] {});
    g.peer = XOpenDisplay(nullptr);
    if (!g.peer) fail("the peer cannot open the display");
    XSetErrorHandler(onXError);   // after the platform's own: the process has one
    g.atoms = internAtoms(g.peer);
    g.root = DefaultRootWindow(g.peer);
    g.control = createRequestor(true);
    g.longGone = createRequestor(false);
    XDestroyWindow(g.peer, g.longGone);
}

// A server timestamp, from the PropertyNotify of an empty append.
Time peerServerTime() {
    XChangeProperty(g.peer, g.control, g.atoms.CLOCK, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    XIfEvent(
        g.peer, &e,
        [](Display*, XEvent* ev, XPointer) -> Bool {
            return ev->type == PropertyNotify && ev->xproperty.window == g.control &&
                   ev->xproperty.atom == g.atoms.CLOCK;
        },
        nullptr);
    return e.xproperty.time;
}

struct Request {
    Atom selection = None;
    Atom target = None;
    Atom property = None;
    Window requestor = None;
    Window owner = None;
    Time time = CurrentTime;
};

std::string nameOf(Atom atom) {
    if (atom == None) return "None";
    if (atom == kBogusAtom) return "a bogus atom";
    char* name = XGetAtomName(g.peer, atom);
    std::string s = name ? name : "?";
    if (name) XFree(name);
    return s;
}

std::string describe(const Request& r, const std::string& text) {
    return "selection " + nameOf(r.selection) + ", target " + nameOf(r.target) + ", property " +
           nameOf(r.property) + ", time " + std::to_string(r.time) + ", text of " + std::to_string(text.size()) +
           " bytes";
}

struct PropertyValue {
    Atom type = None;
    int format = 0;
    std::vector<unsigned long> items;   // 8-bit bytes or 32-bit values
    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

PropertyValue bytesValue(Atom type, const std::string& bytes) {
    PropertyValue v{type, 8, {}};
    for (unsigned char c : bytes) v.items.push_back(c);
    return v;
}

std::optional<PropertyValue> readProperty(Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g.peer, w, property, 0, 1L << 24, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success)
        return std::nullopt;
    PropertyValue v{type, format, {}};
    for (unsigned long i = 0; i < count; ++i)
        v.items.push_back(format == 32 ? static_cast<unsigned long>(reinterpret_cast<long*>(data)[i])
                                       : format == 8 ? data[i] : 0);
    if (data) XFree(data);
    return v;
}

void sendRequest(const Request& r, Window selectionOwner) {
    XEvent e{};
    XSelectionRequestEvent& s = e.xselectionrequest;
    s.type = SelectionRequest;
    s.owner = r.owner;
    s.requestor = r.requestor;
    s.selection = r.selection;
    s.target = r.target;
    s.property = r.property;
    s.time = r.time;
    XSendEvent(g.peer, selectionOwner, False, NoEventMask, &e);
}

void forgeSelectionClear(Window selectionOwner) {
    XEvent e{};
    e.xselectionclear.type = SelectionClear;
    e.xselectionclear.window = selectionOwner;
    e.xselectionclear.selection = g.atoms.CLIPBOARD;
    e.xselectionclear.time = CurrentTime;
    XSendEvent(g.peer, selectionOwner, False, NoEventMask, &e);
}

// Whether the owner may, must or must not answer a request.
enum class Answer { must, mustNot, may };

// Whether the platform owned the clipboard when it handled a request, as far as it could know.
enum class Owned { yes, unsure, no };

// One fuzz input: take the clipboard, send the input's events, check the answers.
class Round {
public:
    explicit Round(FuzzedDataProvider& in) : in_(in) {}

    void run() {
        takeClipboard();
        for (Window& w : windows_) w = createRequestor(false);
        g.goneWindows = {g.longGone};
        peerNow_ = peerServerTime();
        send({g.atoms.CLIPBOARD, g.atoms.TIMESTAMP, g.atoms.PROBE, g.control, selectionOwner_, CurrentTime});
        const int ops = in_.ConsumeIntegralInRange(0, kMaxOps);
        for (int i = 0; i < ops && in_.remaining_bytes() > 0; ++i) step();
        send({g.atoms.CLIPBOARD, g.atoms.TARGETS, g.atoms.MARKER, g.control, selectionOwner_, CurrentTime});
        XSync(g.peer, False);
        if (in_.ConsumeBool()) destroyWindow();   // sent while the platform answers
        const std::vector<XSelectionEvent> replies = collectReplies();
        (void)g.platform->cursorPos();   // a round trip: every error of the platform's answers is in
        XSync(g.peer, False);
        checkReplies(replies);
        checkProperties();
        for (Window w : windows_)
            if (!g.goneWindows.count(w)) XDestroyWindow(g.peer, w);
        XSync(g.peer, False);
    }

private:
    struct Sent {
        Request request;
        bool owned;              // whether the platform owned the clipboard then
        bool afterForgedClear;   // whether a forged SelectionClear came before it
        bool toPeerWindow;       // whether the requestor was a window of the peer's then
    };

    void takeClipboard() {
        if (in_.ConsumeIntegralInRange(0, 7) != 0) {
            text_ = in_.ConsumeRandomLengthString(64);
        } else {
            // Around the core protocol's request size, past which one property write cannot carry it.
            const long limit = XMaxRequestSize(g.peer) * 4;
            text_.assign(static_cast<std::size_t>(limit + in_.ConsumeIntegralInRange<long>(-96, 32)),
                         in_.ConsumeIntegral<char>());
        }
        if (!g.platform->setClipboardText(1, text_)) fail("the platform could not take the clipboard");
        selectionOwner_ = XGetSelectionOwner(g.peer, g.atoms.CLIPBOARD);
        XSync(g.peer, True);   // drops the SelectionClear of a peer that held the clipboard
    }

    void step() {
        switch (in_.ConsumeIntegralInRange(0, 8)) {
            case 0: destroyWindow(); break;
            case 1: fillProperty(); break;
            case 4: fillPairs(); break;
            case 2:
                XSetSelectionOwner(g.peer, g.atoms.CLIPBOARD, g.control, CurrentTime);
                owned_ = false;
                break;
            case 3:
                forgeSelectionClear(selectionOwner_);
                clearForged_ = true;
                break;
            default: send(chooseRequest()); break;
        }
    }

    void destroyWindow() {
        const Window w = windows_[in_.ConsumeIntegralInRange(0, kWindows - 1)];
        if (g.goneWindows.insert(w).second) XDestroyWindow(g.peer, w);
    }

    // A property already there, possibly larger than any answer, which an answer must replace.
    void fillProperty() {
        const Window w = windows_[in_.ConsumeIntegralInRange(0, kWindows - 1)];
        if (g.goneWindows.count(w)) return;
        const Atom property = chooseFrom({g.atoms.P0, g.atoms.P1, g.atoms.UTF8_STRING});
        const std::string junk(in_.ConsumeIntegralInRange<std::size_t>(0, 70000), 'j');
        XChangeProperty(g.peer, w, property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(junk.data()), static_cast<int>(junk.size()));
        expected_[{w, property}] = bytesValue(XA_STRING, junk);
    }

    // The (target, property) list a MULTIPLE request names, sometimes malformed.
    void fillPairs() {
        const Window w = windows_[in_.ConsumeIntegralInRange(0, kWindows - 1)];
        if (g.goneWindows.count(w)) return;
        const Atoms& a = g.atoms;
        const Atom property = chooseFrom({a.P0, a.P1, a.P2});
        std::vector<unsigned long> items;
        for (int i = in_.ConsumeIntegralInRange(0, 5); i > 0; --i) {
            items.push_back(chooseTarget());
            items.push_back(chooseFrom({None, a.P0, a.P1, a.P2, kBogusAtom}));
        }
        if (in_.ConsumeIntegralInRange(0, 7) == 0) items.push_back(chooseTarget());   // an odd count
        const Atom type = chooseFrom({a.ATOM_PAIR, a.ATOM_PAIR, XA_ATOM, XA_STRING});
        const std::vector<long> data(items.begin(), items.end());
        XChangeProperty(g.peer, w, property, type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        expected_[{w, property}] = PropertyValue{type, 32, items};
    }

    Atom chooseTarget() {
        const Atoms& a = g.atoms;
        return chooseFrom({a.TARGETS, a.TIMESTAMP, a.UTF8_STRING, XA_STRING, a.TEXT, a.TEXT_PLAIN_UTF8, a.TEXT_PLAIN,
                           a.MULTIPLE, a.SAVE_TARGETS, a.INCR, a.DELETE, a.IMAGE_PNG, kBogusAtom, None});
    }

    Atom chooseFrom(std::initializer_list<Atom> atoms) {
        return *(atoms.begin() + in_.ConsumeIntegralInRange<std::size_t>(0, atoms.size() - 1));
    }

    Request chooseRequest() {
        const Atoms& a = g.atoms;
        Request r;
        r.selection = chooseFrom({a.CLIPBOARD, XA_PRIMARY, kBogusAtom, None});
        r.target = chooseTarget();
        r.property = chooseFrom({None, a.P0, a.P1, a.P2, a.UTF8_STRING, kBogusAtom});
        const Window w = windows_[in_.ConsumeIntegralInRange(0, kWindows - 1)];
        r.requestor = static_cast<Window>(chooseFrom({w, w, w, g.root, None, InputFocus, g.longGone}));
        r.owner = static_cast<Window>(chooseFrom({selectionOwner_, selectionOwner_, w, None}));
        r.time = chooseFrom({CurrentTime, peerNow_, 1, 0xFFFFFFFFul, in_.ConsumeIntegral<std::uint32_t>()});
        return r;
    }

    void send(const Request& r) {
        sendRequest(r, selectionOwner_);
        sent_.push_back({r, owned_, clearForged_, isPeerWindow(r.requestor)});
    }

    std::vector<XSelectionEvent> collectReplies() {
        const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
        std::vector<XSelectionEvent> replies;
        while (replies.empty() || !isMarker(replies.back())) {
            if (std::chrono::steady_clock::now() > deadline) fail("no answer to the marker request");
            g.platform->dispatch();
            while (XPending(g.peer) > 0) {
                XEvent e;
                XNextEvent(g.peer, &e);
                if (e.type == SelectionNotify) replies.push_back(e.xselection);
            }
        }
        return replies;
    }

    static bool isMarker(const XSelectionEvent& e) {
        return e.requestor == g.control && e.target == g.atoms.TARGETS;
    }

    // A window of the peer's that exists now.
    bool isPeerWindow(Window requestor) const {
        return requestor == g.control ||
               (std::count(windows_.begin(), windows_.end(), requestor) > 0 && !g.goneWindows.count(requestor));
    }

    static bool echoes(const XSelectionEvent& reply, const Request& r) {
        return reply.requestor == r.requestor && reply.selection == r.selection && reply.target == r.target &&
               reply.time == r.time;
    }

    // The owner answers in the order of the requests: the replies follow the
    // requests to the peer's windows, one for each whose window is still there,
    // at most one for each whose window the input destroyed after it.
    void checkReplies(const std::vector<XSelectionEvent>& replies) {
        since_ = probedSince(replies.front());
        std::size_t next = 0;
        for (const Sent& s : sent_) {
            if (!s.toPeerWindow) continue;
            if (next < replies.size() && echoes(replies[next], s.request)) {
                checkReply(s.request, ownedWhenHandled(s), replies[next++]);
            } else if (isPeerWindow(s.request.requestor)) {
                fail("a request from a live window has no reply that echoes it: " + describe(s.request, text_));
            }
        }
        if (next < replies.size())
            fail(std::to_string(replies.size() - next) + " replies that answer no request of a peer window");
    }

    // A forged SelectionClear makes the platform ask the server for the owner,
    // which may already be the peer that takes the clipboard later in the round.
    Owned ownedWhenHandled(const Sent& s) const {
        if (!s.owned) return Owned::no;
        return s.afterForgedClear && !owned_ ? Owned::unsure : Owned::yes;
    }

    Time probedSince(const XSelectionEvent& probe) {
        const std::optional<PropertyValue> v = readProperty(g.control, g.atoms.PROBE);
        if (probe.property != g.atoms.PROBE || !v || v->items.size() != 1) fail("the TIMESTAMP probe was refused");
        return v->items[0];
    }

    void checkReply(const Request& r, Owned owned, const XSelectionEvent& reply) {
        if (r.target == g.atoms.MULTIPLE) {
            checkMultiple(r, owned, reply);
            return;
        }
        const Atom written = r.property != None ? r.property : r.target;
        const Answer answer = answerTo(r, owned);
        if (reply.property == None) {
            if (answer == Answer::must) fail("a servable request was refused: " + describe(r, text_));
            return;
        }
        if (answer == Answer::mustNot || reply.property != written)
            fail("a request was answered that must be refused: " + describe(r, text_));
        if (written != kBogusAtom && r.requestor != g.control) expected_[{r.requestor, written}] = *served(r.target);
    }

    // MULTIPLE is answered exactly when its property holds a well-formed pair
    // list; then each pair's target is served into its property, and the list
    // written back with None for every pair that could not be.
    void checkMultiple(const Request& r, Owned owned, const XSelectionEvent& reply) {
        std::optional<PropertyValue> pairs = pairsOf(r, owned != Owned::no);
        if (!pairs || (reply.property == None && owned == Owned::unsure)) {
            if (reply.property != None) fail("a MULTIPLE request was answered that must be refused: " + describe(r, text_));
            return;
        }
        if (reply.property != r.property) fail("a MULTIPLE request with a pair list was refused: " + describe(r, text_));
        for (std::size_t i = 0; i < pairs->items.size(); i += 2) {
            const Atom target = pairs->items[i];
            const Atom property = pairs->items[i + 1];
            const std::optional<PropertyValue> data = target == g.atoms.MULTIPLE ? std::nullopt : served(target);
            if (property == None || !data || !fitsOneRequest(*data)) {
                pairs->items[i + 1] = None;
                continue;
            }
            if (property != kBogusAtom) expected_[{r.requestor, property}] = *data;
        }
        pairs->type = g.atoms.ATOM_PAIR;
        expected_[{r.requestor, r.property}] = *pairs;
    }

    std::optional<PropertyValue> pairsOf(const Request& r, bool owned) const {
        const Atoms& a = g.atoms;
        const bool timely = r.time == CurrentTime || r.time >= since_;
        if (!owned || r.selection != a.CLIPBOARD || r.owner != selectionOwner_ || !timely) return std::nullopt;
        if (r.property == None || r.property == kBogusAtom) return std::nullopt;
        const auto it = expected_.find({r.requestor, r.property});
        if (it == expected_.end()) return std::nullopt;
        const PropertyValue& v = it->second;
        const bool wellFormed = (v.type == a.ATOM_PAIR || v.type == XA_ATOM) && v.format == 32 &&
                                !v.items.empty() && v.items.size() % 2 == 0;
        return wellFormed ? std::optional<PropertyValue>(v) : std::nullopt;
    }

    static bool fitsOneRequest(const PropertyValue& data) {
        return data.items.size() + 64 <= static_cast<std::size_t>(XMaxRequestSize(g.peer)) * 4;
    }

    Answer answerTo(const Request& r, Owned owned) const {
        const Atoms& a = g.atoms;
        const bool timely = r.time == CurrentTime || r.time >= since_;
        const std::optional<PropertyValue> data = served(r.target);
        if (owned == Owned::no || r.selection != a.CLIPBOARD || r.owner != selectionOwner_ || !timely || !data)
            return Answer::mustNot;
        // Data that needs more than one request may be refused instead of sent incrementally.
        return fitsOneRequest(*data) && owned == Owned::yes ? Answer::must : Answer::may;
    }

    std::optional<PropertyValue> served(Atom target) const {
        const Atoms& a = g.atoms;
        if (target == a.TARGETS)
            return PropertyValue{XA_ATOM, 32, {a.TARGETS, a.MULTIPLE, a.TIMESTAMP, a.UTF8_STRING, a.TEXT_PLAIN_UTF8,
                                               a.TEXT_PLAIN, XA_STRING, a.TEXT}};
        if (target == a.TIMESTAMP) return PropertyValue{a.INTEGER, 32, {since_}};
        if (target == a.UTF8_STRING || target == a.TEXT) return bytesValue(a.UTF8_STRING, text_);
        if (target == a.TEXT_PLAIN_UTF8 || target == a.TEXT_PLAIN) return bytesValue(target, text_);
        if (target == XA_STRING) return bytesValue(XA_STRING, platform::x11::utf8ToLatin1(text_));
        return std::nullopt;
    }

    void checkProperties() {
        for (const auto& [where, want] : expected_) {
            if (g.goneWindows.count(where.first)) continue;
            const std::optional<PropertyValue> got = readProperty(where.first, where.second);
            if (!got || !(*got == want))
                fail("a property does not hold what was served: " + std::to_string(got ? got->items.size() : 0) +
                     " items, " + std::to_string(want.items.size()) + " expected");
        }
    }

    FuzzedDataProvider& in_;
    std::string text_;
    Window selectionOwner_ = None;
    bool owned_ = true;   // the platform owns the clipboard as far as the server knows
    bool clearForged_ = false;
    Time peerNow_ = CurrentTime;
    Time since_ = CurrentTime;
    std::vector<Window> windows_ = std::vector<Window>(kWindows);
    std::vector<Sent> sent_;
    std::map<std::pair<Window, Atom>, PropertyValue> expected_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!g.platform) startSession();
    FuzzedDataProvider in(data, size);
    Round(in).run();
    return 0;
}
