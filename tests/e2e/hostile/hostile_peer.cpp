// A hostile clipboard peer for the end-to-end tests: one X client that asks the
// CLIPBOARD owner what well-behaved clients do not, or plays a clipboard manager.
// Each command prints one line per observation; hostile.sh compares them.
//
//   unknown                targets nobody serves: "TARGET refused" each
//   no-property            requests naming no property (obsolete clients):
//                          "TARGET -> PROPERTY TYPE VALUE"
//   multiple               MULTIPLE with a pair list of text and other targets, and
//                          without a property: the pairs and properties it left
//   oversized              a MULTIPLE whose parameter list is 1 MiB, an answer into a
//                          property already holding 4 MiB, a burst of 5000 requests
//   vanishing              requestor windows destroyed before the owner can answer
//   forged-clear           a SelectionClear sent by a client instead of the server
//   no-requestor           forged requests naming no requestor window: "not answered"
//   after-exit             the clipboard without an owner: "owner none", "refused"
//   manager SECONDS        a clipboard manager that saves the text when the owner exits
//                          and then serves it: "ready", "saved TEXT"
//   silent-manager SECONDS a clipboard manager that never answers: "ready"
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long, for a loaded machine: it costs only when an answer that must come does not.
constexpr milliseconds kAnswerLimit{30000};

Display* g_display = nullptr;
Window g_window = None;   // the peer's requestor window

Atom atom(const char* name) { return XInternAtom(g_display, name, False); }

std::string nameOf(Atom a) {
    if (a == None) return "None";
    char* name = XGetAtomName(g_display, a);
    std::string s = name ? name : "?";
    if (name) XFree(name);
    return s;
}

Window createWindow() {
    return XCreateSimpleWindow(g_display, DefaultRootWindow(g_display), 0, 0, 1, 1, 0, 0, 0);
}

// The next event of `type` for `window`, waiting at most `limit`.
std::optional<XEvent> awaitEvent(Window window, int type, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    XEvent e;
    while (!XCheckTypedWindowEvent(g_display, window, type, &e)) {
        if (Clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(milliseconds(5));   // the polling interval
    }
    return e;
}

std::optional<XSelectionEvent> convert(Window requestor, Atom target, Atom property) {
    XConvertSelection(g_display, atom("CLIPBOARD"), target, property, requestor, CurrentTime);
    const std::optional<XEvent> e = awaitEvent(requestor, SelectionNotify, kAnswerLimit);
    if (!e) return std::nullopt;
    return e->xselection;
}

// A request of the peer's own after what the owner was sent: the owner handles
// its events in order, so once this is answered it has handled all before it.
bool ownerCaughtUp() { return convert(g_window, atom("UTF8_STRING"), atom("HOSTILE_SENTINEL")).has_value(); }

struct Property {
    Atom type = None;
    int format = 0;
    std::string bytes;        // format 8
    std::vector<long> items;  // format 32
};

std::optional<Property> readProperty(Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_display, w, property, 0, 1L << 24, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success)
        return std::nullopt;
    Property p{type, format, {}, {}};
    if (format == 8) p.bytes.assign(reinterpret_cast<char*>(data), count);
    if (format == 32) p.items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    if (type == None) return std::nullopt;
    return p;
}

// "TYPE VALUE": the bytes of text, the names of an atom list, the numbers otherwise.
std::string describe(const Property& p) {
    std::string value;
    if (p.format == 8) value = p.bytes;
    for (long item : p.items) {
        if (!value.empty()) value += ",";
        value += p.type == XA_ATOM ? nameOf(static_cast<Atom>(item)) : std::to_string(item);
    }
    return nameOf(p.type) + " " + value;
}

std::string outcome(const std::optional<XSelectionEvent>& reply) {
    if (!reply) return "no reply";
    return reply->property == None ? "refused" : "answered";
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void unknownTargets() {
    const Atom property = atom("HOSTILE_ANSWER");
    for (const char* target : {"image/png", "SAVE_TARGETS", "DELETE", "INCR", "MULTIPLE", "HOSTILE_NO_SUCH_TARGET"}) {
        XDeleteProperty(g_display, g_window, property);
        const std::optional<XSelectionEvent> reply = convert(g_window, atom(target), property);
        const bool written = readProperty(g_window, property).has_value();
        say(std::string(target) + " " + (written ? "wrote a property" : outcome(reply)));
    }
}

void noProperty() {
    for (const char* target : {"UTF8_STRING", "STRING", "TARGETS"}) {
        XDeleteProperty(g_display, g_window, atom(target));
        const std::optional<XSelectionEvent> reply = convert(g_window, atom(target), None);
        if (!reply || reply->property == None) {
            say(std::string(target) + " " + outcome(reply));
            continue;
        }
        const std::optional<Property> p = readProperty(g_window, reply->property);
        say(std::string(target) + " -> " + nameOf(reply->property) + " " + (p ? describe(*p) : "nothing written"));
    }
}

// MULTIPLE converts each pair's target into the pair's property and writes the
// list back with None where it could not; without a property it is refused.
void multiple() {
    const Atom pairsProperty = atom("HOSTILE_PAIRS");
    const Atom targets[] = {atom("UTF8_STRING"), atom("image/png"), atom("text/plain;charset=utf-8"), atom("MULTIPLE"),
                            atom("STRING")};
    const Atom properties[] = {atom("HOSTILE_A"), atom("HOSTILE_B"), atom("HOSTILE_C"), atom("HOSTILE_D"), None};
    std::vector<long> pairs;
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        if (properties[i] != None) XDeleteProperty(g_display, g_window, properties[i]);
        pairs.push_back(static_cast<long>(targets[i]));
        pairs.push_back(static_cast<long>(properties[i]));
    }
    XChangeProperty(g_display, g_window, pairsProperty, atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    say("MULTIPLE " + outcome(convert(g_window, atom("MULTIPLE"), pairsProperty)));
    if (const std::optional<Property> p = readProperty(g_window, pairsProperty)) {
        std::string list;
        for (std::size_t i = 0; i + 1 < p->items.size(); i += 2)
            list += (i ? " " : "") + nameOf(static_cast<Atom>(p->items[i])) + ":" +
                    nameOf(static_cast<Atom>(p->items[i + 1]));
        say("pairs " + list);
    }
    for (Atom property : properties)
        if (property != None)
            if (const std::optional<Property> p = readProperty(g_window, property))
                say(nameOf(property) + " " + describe(*p));
    say("MULTIPLE without a property " + outcome(convert(g_window, atom("MULTIPLE"), None)));
}

// MULTIPLE with a parameter list far beyond any request size of the core
// protocol (it takes BIG-REQUESTS to write).
void hugeMultiple() {
    const Atom property = atom("HOSTILE_PAIRS");
    constexpr int kPairs = 131072;
    std::vector<long> pairs;
    for (int i = 0; i < kPairs; ++i) {
        pairs.push_back(static_cast<long>(atom("UTF8_STRING")));
        pairs.push_back(static_cast<long>(property));
    }
    XChangeProperty(g_display, g_window, property, atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    say("MULTIPLE with " + std::to_string(kPairs) + " pairs " + outcome(convert(g_window, atom("MULTIPLE"), property)));
}

// An answer into a property that already holds far more than the answer: it must
// replace the whole of it, in one piece (not INCR).
void answerOverHugeProperty() {
    const Atom property = atom("HOSTILE_ANSWER");
    const std::string junk(4 << 20, 'j');
    XChangeProperty(g_display, g_window, property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(junk.data()), static_cast<int>(junk.size()));
    const std::optional<XSelectionEvent> reply = convert(g_window, atom("UTF8_STRING"), property);
    const std::optional<Property> p = readProperty(g_window, property);
    say("over 4 MiB: " + outcome(reply) + " " + (p ? describe(*p) : "nothing"));
}

void burst() {
    constexpr int kRequests = 5000;
    const Atom property = atom("HOSTILE_ANSWER");
    for (int i = 0; i < kRequests; ++i)
        XConvertSelection(g_display, atom("CLIPBOARD"), atom("UTF8_STRING"), property, g_window, CurrentTime);
    int answered = 0;
    for (int i = 0; i < kRequests; ++i) {
        const std::optional<XEvent> e = awaitEvent(g_window, SelectionNotify, kAnswerLimit);
        if (!e) break;
        answered += e->xselection.property == property;
    }
    say("burst " + std::to_string(answered) + " of " + std::to_string(kRequests) + " answered");
}

// The server is grabbed from the request to the destroy, so the owner cannot
// answer before the window is gone.
void vanishing() {
    constexpr int kRequestors = 20;
    for (int i = 0; i < kRequestors; ++i) {
        const Window w = createWindow();
        XGrabServer(g_display);
        XConvertSelection(g_display, atom("CLIPBOARD"), atom("UTF8_STRING"), atom("HOSTILE_ANSWER"), w, CurrentTime);
        XDestroyWindow(g_display, w);
        XUngrabServer(g_display);
        XSync(g_display, False);
    }
    say(std::to_string(kRequestors) + " requestors destroyed before the answer" +
        (ownerCaughtUp() ? "" : ", and no answer after them"));
}

void forgedClear() {
    const Window owner = XGetSelectionOwner(g_display, atom("CLIPBOARD"));
    XEvent e{};
    e.xselectionclear.type = SelectionClear;
    e.xselectionclear.window = owner;
    e.xselectionclear.selection = atom("CLIPBOARD");
    e.xselectionclear.time = CurrentTime;
    XSendEvent(g_display, owner, False, NoEventMask, &e);
    XSync(g_display, False);
    if (!ownerCaughtUp()) say("no answer after the forged clear");
    say(std::string("owner ") + (XGetSelectionOwner(g_display, atom("CLIPBOARD")) == owner ? "unchanged" : "changed"));
}

// Forged requests naming no requestor: None, which XSendEvent reads as the window
// under the pointer, and InputFocus. Both are the peer's own mapped window here,
// so an answer sent anyway would come back to the peer, before the answer to a
// request of its own made after them.
void noRequestor() {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window bait = XCreateWindow(g_display, DefaultRootWindow(g_display), 0, 0, 200, 200, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(g_display, bait);
    XSync(g_display, False);
    XWarpPointer(g_display, None, bait, 0, 0, 0, 0, 100, 100);
    XSetInputFocus(g_display, bait, RevertToPointerRoot, CurrentTime);
    const Window owner = XGetSelectionOwner(g_display, atom("CLIPBOARD"));
    for (Window requestor : {static_cast<Window>(None), static_cast<Window>(InputFocus)}) {
        XEvent e{};
        XSelectionRequestEvent& r = e.xselectionrequest;
        r.type = SelectionRequest;
        r.owner = owner;
        r.requestor = requestor;
        r.selection = atom("CLIPBOARD");
        r.target = atom("UTF8_STRING");
        r.property = atom("HOSTILE_ANSWER");
        r.time = CurrentTime;
        XSendEvent(g_display, owner, False, NoEventMask, &e);
    }
    XConvertSelection(g_display, atom("CLIPBOARD"), atom("UTF8_STRING"), atom("HOSTILE_SENTINEL"), g_window,
                      CurrentTime);
    XSync(g_display, False);
    int answers = 0;
    bool caughtUp = false;
    for (const auto deadline = Clock::now() + kAnswerLimit; !caughtUp && Clock::now() < deadline;) {
        XEvent e;
        if (!XCheckTypedEvent(g_display, SelectionNotify, &e))
            std::this_thread::sleep_for(milliseconds(5));   // the polling interval
        else if (e.xselection.requestor == g_window)
            caughtUp = true;
        else
            ++answers;
    }
    XDestroyWindow(g_display, bait);
    if (!caughtUp) say("no answer to a request after them");
    say(answers == 0 ? "not answered" : std::to_string(answers) + " answers came back");
}

void afterExit() {
    say(XGetSelectionOwner(g_display, atom("CLIPBOARD")) == None ? "owner none" : "owner present");
    say(outcome(convert(g_window, atom("UTF8_STRING"), atom("HOSTILE_ANSWER"))));
}

void reply(const XSelectionRequestEvent& request, Atom property) {
    XEvent e{};
    e.xselection.type = SelectionNotify;
    e.xselection.requestor = request.requestor;
    e.xselection.selection = request.selection;
    e.xselection.target = request.target;
    e.xselection.property = property;
    e.xselection.time = request.time;
    XSendEvent(g_display, request.requestor, False, NoEventMask, &e);
    XFlush(g_display);
}

bool takeManagerRole() {
    const Atom manager = atom("CLIPBOARD_MANAGER");
    XSetSelectionOwner(g_display, manager, g_window, CurrentTime);
    return XGetSelectionOwner(g_display, manager) == g_window;
}

// A clipboard manager: at SAVE_TARGETS it copies the text from the owner, takes
// the clipboard and then serves the text as UTF8_STRING until the time is up.
void manager(milliseconds limit) {
    if (!takeManagerRole()) {
        say("not the clipboard manager");
        return;
    }
    say("ready");
    const auto deadline = Clock::now() + limit;
    std::optional<std::string> saved;
    while (Clock::now() < deadline) {
        XEvent e;
        if (!XCheckTypedEvent(g_display, SelectionRequest, &e)) {
            std::this_thread::sleep_for(milliseconds(5));   // the polling interval
            continue;
        }
        const XSelectionRequestEvent& request = e.xselectionrequest;
        const Atom property = request.property != None ? request.property : request.target;
        if (request.selection == atom("CLIPBOARD_MANAGER") && request.target == atom("SAVE_TARGETS")) {
            const std::optional<XSelectionEvent> copy = convert(g_window, atom("UTF8_STRING"), atom("HOSTILE_SAVED"));
            const std::optional<Property> text =
                copy && copy->property != None ? readProperty(g_window, atom("HOSTILE_SAVED")) : std::nullopt;
            if (text) {
                saved = text->bytes;
                XSetSelectionOwner(g_display, atom("CLIPBOARD"), g_window, CurrentTime);
                say("saved " + *saved);
            }
            reply(request, text ? property : None);
        } else if (saved && request.selection == atom("CLIPBOARD") && request.target == atom("UTF8_STRING")) {
            XChangeProperty(g_display, request.requestor, property, atom("UTF8_STRING"), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(saved->data()), static_cast<int>(saved->size()));
            reply(request, property);
        } else {
            reply(request, None);
        }
    }
}

void silentManager(milliseconds limit) {
    if (!takeManagerRole()) {
        say("not the clipboard manager");
        return;
    }
    say("ready");
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        XEvent e;
        while (XPending(g_display) > 0) XNextEvent(g_display, &e);
        std::this_thread::sleep_for(milliseconds(20));   // reads and drops, never answers
    }
}

// Any X error the peer's own requests cause is a fault of the test.
int onXError(Display* display, XErrorEvent* error) {
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "hostile_peer: X error %s, request %d\n", text, error->request_code);
    _exit(3);
}

void oversized() {
    hugeMultiple();
    answerOverHugeProperty();
    burst();
}

struct Command {
    const char* name;
    void (*run)();
    void (*runFor)(milliseconds);   // the commands that take SECONDS
};

const Command kCommands[] = {
    {"unknown", unknownTargets, nullptr},   {"no-property", noProperty, nullptr},
    {"multiple", multiple, nullptr},        {"oversized", oversized, nullptr},
    {"vanishing", vanishing, nullptr},
    {"forged-clear", forgedClear, nullptr}, {"no-requestor", noRequestor, nullptr},
    {"after-exit", afterExit, nullptr},
    {"manager", nullptr, manager},          {"silent-manager", nullptr, silentManager},
};

const Command* commandOf(int argc, char** argv) {
    if (argc < 2) return nullptr;
    for (const Command& c : kCommands)
        if (argv[1] == std::string(c.name) && (c.runFor != nullptr) == (argc == 3)) return &c;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const Command* command = commandOf(argc, argv);
    if (!command) {
        std::fprintf(stderr, "usage: hostile_peer COMMAND [SECONDS] (see the head of hostile_peer.cpp)\n");
        return 2;
    }
    g_display = XOpenDisplay(nullptr);
    if (!g_display) {
        std::fprintf(stderr, "hostile_peer: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(onXError);
    g_window = createWindow();
    if (command->run) command->run();
    else command->runFor(milliseconds(std::stoi(argv[2]) * 1000));
    XCloseDisplay(g_display);
    return 0;
}
