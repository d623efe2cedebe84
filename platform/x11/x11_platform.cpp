// X11 backend: start-up, shutdown, the event loop and timers.
//
// Features: createPlatform() with a deadline for the server's answer and the
// choice of the windows' visual (a 24-, 30- or 32-bit TrueColor one where the
// screen has it, else 15 or 16 bits; a display with neither is refused),
// dispatch() waiting in poll() on the connection with the nearest timer
// deadline, timers, a monotonic clock, the event dispatch table, system
// colours, text through FreeType, the executable path and lower case.
//
// Quirks: Xlib's default error handler exits on any protocol error and its
// default I/O error handler exits when the server goes away. Protocol errors are
// recorded instead (a stale requestor window in a clipboard request must not
// end the program), and libX11 1.8's XSetIOErrorExitHandler lets a lost
// connection end dispatch() with false instead of exit(); SIGPIPE is ignored so
// that a write to a vanished server takes that path too. A 16-bit screen with
// Composite also offers 32-bit visuals: a window of a visual other than the
// root's needs a colormap of its own, and a GC made for its depth.
#include "platform/x11/x11_platform.hpp"

#include <poll.h>
#include <unistd.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/classic/system_colours.hpp"
#include "platform/locale/lower_case.hpp"

namespace platform::x11 {
namespace {

X11Platform* g_connectionOwner = nullptr;

int recordProtocolError(Display*, XErrorEvent*) {
    // Errors are expected (a clipboard requestor that vanished, a window
    // destroyed by the server); none of them is fatal for the program.
    return 0;
}

int ignoreIoError(Display*) { return 0; }

// The program ends with a failure then (see dispatch()); this says why.
void onConnectionLost(Display* display, void*) {
    std::fprintf(stderr, "tintara: the connection to the X display \"%s\" was lost\n", DisplayString(display));
    if (g_connectionOwner) g_connectionOwner->markConnectionLost();
}

// Rank of a TrueColor visual for the program's windows: 8 bits a channel or
// more (depth 24, 30, 32) beats 5 or 6 (depth 15, 16), and between equals the
// default visual wins, as it needs no colormap of its own. Below depth 15 a
// visual is not used at all: it cannot show the colours the picker is about.
int visualRank(const XVisualInfo& info, VisualID standard) {
    const int colour = info.depth >= 24 ? 2 : info.depth >= 15 ? 1 : 0;
    return colour == 0 ? 0 : colour * 2 + (info.visualid == standard ? 1 : 0);
}

std::optional<XVisualInfo> drawingVisual(Display* display, int screen) {
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.c_class = TrueColor;
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
    const VisualID standard = XVisualIDFromVisual(DefaultVisual(display, screen));
    std::optional<XVisualInfo> best;
    for (int i = 0; i < count; ++i) {
        const int rank = visualRank(visuals[i], standard);
        if (rank > 0 && (!best || rank > visualRank(*best, standard))) best = visuals[i];
    }
    if (visuals) XFree(visuals);
    return best;
}

// A window of a visual other than the root's needs a colormap of that visual.
Colormap colormapFor(Display* display, int screen, Visual* visual) {
    if (visual == DefaultVisual(display, screen)) return DefaultColormap(display, screen);
    return XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
}

// A GC draws only on drawables of the depth it was made for.
GC gcForDepth(Display* display, Window root, int depth) {
    const Pixmap sample = XCreatePixmap(display, root, 1, 1, static_cast<unsigned>(depth));
    const GC gc = XCreateGC(display, sample, 0, nullptr);
    XFreePixmap(display, sample);
    return gc;
}

int bitsPerPixel(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    XFree(formats);
    return bits;
}

// An unmapped input-only window; PropertyChangeMask for the timestamp trick.
Window createSelectionWindow(Display* display, Window root) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    return XCreateWindow(display, root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                         CWEventMask, &attributes);
}

// A person waits a few seconds for a window; a server that takes longer to
// answer its connection is hung.
constexpr auto kDisplayAnswerWait = std::chrono::seconds(5);

// XOpenDisplay waits for the server's set-up reply without a deadline: a server
// that accepts the connection and never answers (hung, frozen, or a stale
// forwarded DISPLAY) would stop the start for ever. So it runs on a thread of
// its own. Past the deadline the start gives up, and the thread is left blocked
// to end with the process; should the server answer after all, the thread
// closes what it opened.
class DisplayOpening {
public:
    // The display, or null when it refused (answered false) or did not answer in time.
    static Display* open(const std::string& name, bool& answered) {
        const auto opening = std::make_shared<DisplayOpening>();
        std::thread([opening, name] { opening->finish(XOpenDisplay(name.empty() ? nullptr : name.c_str())); })
            .detach();
        std::unique_lock lock(opening->mutex_);
        answered = opening->done_.wait_for(lock, kDisplayAnswerWait, [&] { return opening->finished_; });
        if (!answered) opening->abandoned_ = true;
        return answered ? opening->display_ : nullptr;
    }

private:
    void finish(Display* display) {
        std::lock_guard lock(mutex_);
        if (abandoned_) {
            if (display) XCloseDisplay(display);
            return;
        }
        display_ = display;
        finished_ = true;
        done_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable done_;
    Display* display_ = nullptr;
    bool finished_ = false;
    bool abandoned_ = false;
};

std::string displayNameOf(const std::string& named) {
    const char* fromEnvironment = std::getenv("DISPLAY");
    return !named.empty() ? named : fromEnvironment ? fromEnvironment : "";
}

std::string noDisplayMessage(const std::string& named) {
    const std::string name = displayNameOf(named);
    if (name.empty()) return "no X display: DISPLAY is not set";
    return "cannot open the X display \"" + name + "\"";
}

std::string silentDisplayMessage(const std::string& named) {
    return "the X display \"" + displayNameOf(named) + "\" does not answer";
}

}  // namespace

X11Platform::X11Platform(Display* display, const XVisualInfo& visual)
    : display_(display),
      screen_(visual.screen),
      root_(RootWindow(display, screen_)),
      visual_(visual.visual),
      depth_(visual.depth),
      colormap_(colormapFor(display, screen_, visual_)),
      gc_(gcForDepth(display, root_, depth_)),
      layout_(layoutOf(visual.red_mask, visual.green_mask, visual.blue_mask, depth_)),
      plainLayout_(isPlainXrgb(layout_, bitsPerPixel(display, depth_))),
      selectionWindow_(createSelectionWindow(display, root_)) {
    internAtoms(display_, atoms_);
    g_connectionOwner = this;
    XSetErrorHandler(recordProtocolError);
    XSetIOErrorHandler(ignoreIoError);
    XSetIOErrorExitHandler(display_, onConnectionLost, nullptr);
    // The window manager's hints and the root's size are kept until the root
    // says they changed, and the scale follows the resources' changes. At first the resources are
    // the copy Xlib read when it opened the display: no second round trip.
    XSelectInput(display_, root_, PropertyChangeMask | StructureNotifyMask);
    const char* resources = XResourceManagerString(display_);
    readDisplayScale(resources ? resources : "");
}

X11Platform::~X11Platform() {
    // After a lost connection Xlib drops requests, but the GC's client memory
    // still has to be freed: only the hand-over, which waits for replies, is skipped.
    if (!connectionLost_) handOverClipboard();
    if (captureWindow_) XUngrabPointer(display_, CurrentTime);
    for (auto& [id, w] : windows_) XDestroyWindow(display_, w.xid);
    windows_.clear();   // their segments are detached while the display is open
    XDestroyWindow(display_, selectionWindow_);
    cursors_.forEach([this](Cursor c) { XFreeCursor(display_, c); });
    XFreeGC(display_, gc_);
    if (colormap_ != DefaultColormap(display_, screen_)) XFreeColormap(display_, colormap_);
    XCloseDisplay(display_);
    g_connectionOwner = nullptr;
}

const std::array<X11Platform::Handler, LASTEvent>& X11Platform::handlers() {
    static const std::array<Handler, LASTEvent> table = [] {
        std::array<Handler, LASTEvent> t{};
        t[ButtonPress] = &X11Platform::onButton;
        t[ButtonRelease] = &X11Platform::onButton;
        t[MotionNotify] = &X11Platform::onMotion;
        t[EnterNotify] = &X11Platform::onCrossing;
        t[LeaveNotify] = &X11Platform::onCrossing;
        t[KeyPress] = &X11Platform::onKey;
        t[KeyRelease] = &X11Platform::onKey;
        t[FocusIn] = &X11Platform::onFocusChange;
        t[FocusOut] = &X11Platform::onFocusChange;
        t[Expose] = &X11Platform::onExposeEvent;
        t[ClientMessage] = &X11Platform::onClientMessage;
        t[UnmapNotify] = &X11Platform::onUnmap;
        t[DestroyNotify] = &X11Platform::onDestroy;
        t[MapNotify] = &X11Platform::onMap;
        t[PropertyNotify] = &X11Platform::onPropertyChange;
        t[ConfigureNotify] = &X11Platform::onConfigure;
        t[VisibilityNotify] = &X11Platform::onVisibility;
        t[SelectionRequest] = &X11Platform::onSelectionRequest;
        t[SelectionClear] = &X11Platform::onSelectionClear;
        return t;
    }();
    return table;
}

void X11Platform::setSink(EventSink* sink) { sink_ = sink; }

bool X11Platform::dispatch() {
    if (connectionLost_) return false;
    if (captureLostPending_) {
        captureLostPending_ = false;
        loseCapture();
    }
    // Only what Xlib has already read counts here: the wait itself flushes and
    // sees the socket, so an idle tick costs no read that would fail.
    bool socketReadable = true;
    if (!connectionLost_ && XEventsQueued(display_, QueuedAlready) == 0) socketReadable = waitForEventOrTimer();
    fireDueTimers();
    if (!connectionLost_) processPendingEvents(socketReadable);
    if (!connectionLost_) releaseDecidedKeys();
    return !connectionLost_;
}

bool X11Platform::waitForEventOrTimer() {
    int timeoutMs = -1;
    if (!timers_.empty()) {
        std::uint64_t nearest = UINT64_MAX;
        for (const auto& [id, t] : timers_) nearest = std::min(nearest, t.dueMs);
        const std::uint64_t now = monotonicMs();
        timeoutMs = nearest <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(nearest - now, INT_MAX));
    }
    // XFlush also reads the socket: an idle tick, which made no request, skips
    // it and its failing read; events that the read brought need no wait.
    if (NextRequest(display_) != flushedBefore_) {
        flushRequests();
        if (XEventsQueued(display_, QueuedAlready) > 0) return true;
    }
    return pollWithServices(timeoutMs);
}

void X11Platform::flushRequests() {
    XFlush(display_);
    flushedBefore_ = NextRequest(display_);
}

bool X11Platform::waitReadable(int timeoutMs) {
    XFlush(display_);
    return pollReadable(timeoutMs);
}

bool X11Platform::pollReadable(int timeoutMs) {
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&fd, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void X11Platform::fireDueTimers() {
    const std::uint64_t now = monotonicMs();
    std::vector<TimerId> due;
    for (const auto& [id, t] : timers_)
        if (t.dueMs <= now) due.push_back(id);
    for (TimerId id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;   // stopped by an earlier tick
        it->second.dueMs = now + it->second.intervalMs;
        // A copy: the tick may stop its own timer, which destroys the stored function.
        const std::function<void()> tick = it->second.tick;
        tick();
    }
}

// When the wait ended on a timer, the socket had nothing: only what the ticks'
// round trips queued is handled, and what comes meanwhile wakes the next wait.
void X11Platform::processPendingEvents(bool socketReadable) {
    const int mode = socketReadable ? QueuedAfterFlush : QueuedAlready;
    while (!connectionLost_ && XEventsQueued(display_, mode) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type < 0 || event.type >= LASTEvent) continue;
        const Handler handler = handlers()[static_cast<std::size_t>(event.type)];
        if (handler) (this->*handler)(event);
    }
}

std::uint64_t X11Platform::monotonicMs() const {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}


TimerId X11Platform::startTimer(unsigned intervalMs, std::function<void()> tick) {
    const TimerId id = nextTimerId_++;
    timers_[id] = Timer{intervalMs, monotonicMs() + intervalMs, std::move(tick)};
    return id;
}

void X11Platform::stopTimer(TimerId timer) { timers_.erase(timer); }

std::uint32_t X11Platform::systemColor(SystemColour colour) { return classicSystemColour(colour); }

TextMetrics X11Platform::measureText(const FontSpec& font, const std::string& text) {
    return text_.measure(font, text);
}

void X11Platform::drawText(Surface& surface, Rect clip, Point topLeft, const FontSpec& font,
                           const std::string& text, std::uint32_t rgb) {
    text_.draw(surface, clip, topLeft, font, text, rgb);
}

std::optional<bool> X11Platform::chooseColor(WindowId, std::uint32_t&, CustomColours&) {
    return std::nullopt;   // X11 has no standard colour dialog
}

bool X11Platform::messageBox(WindowId, const std::string&, const std::string&) {
    return false;   // nor a standard message box
}

std::string X11Platform::executablePath() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return path;
}

std::string X11Platform::lowerCase(const std::string& text) { return locale::lowerCase(text); }

}  // namespace platform::x11

namespace platform {

std::unique_ptr<Platform> createPlatform(const std::string& displayName, std::string& whyNot) {
    // A write to a server that went away must fail (EPIPE), which Xlib reports
    // as a lost connection, instead of killing the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    bool answered = false;
    Display* display = x11::DisplayOpening::open(displayName, answered);
    if (!display) {
        whyNot = answered ? x11::noDisplayMessage(displayName) : x11::silentDisplayMessage(displayName);
        return nullptr;
    }
    const std::optional<XVisualInfo> visual = x11::drawingVisual(display, DefaultScreen(display));
    if (!visual) {
        XCloseDisplay(display);
        whyNot = "the X display has no TrueColor visual of depth 15 or more";
        return nullptr;
    }
    return std::make_unique<x11::X11Platform>(display, *visual);
}

}  // namespace platform
