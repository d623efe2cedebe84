// X11 backend: what the window manager does for our windows, and what we do
// where it does not.
//
// Features: whether a window manager runs and what of EWMH it supports
// (_NET_SUPPORTED), followed as window managers come and go, client messages
// to it, the frame insets of a window, the frame learnt after the map, and
// windows kept on top without its help.
//
// Quirks: some window managers never answer _NET_REQUEST_FRAME_EXTENTS before
// the map (fluxbox), some have no EWMH at all (twm), so the answer is awaited
// only briefly; once the real frame is known (_NET_FRAME_EXTENTS, or the
// reparenting frame's geometry where the window manager sets no extents) the
// sink hears of it and places the window again. Weston's window manager
// crashes on a dialog transient for a utility window: it gets none. Without
// _NET_WM_STATE_ABOVE support nothing keeps a window above later ones: it
// raises itself when it becomes obscured, unless all that covers it is ours, override-redirect
// (menus, tooltips) or itself marked above (another such window: no raise war).
// A window manager that dies leaves its _NET_SUPPORTING_WM_CHECK on the root:
// it runs only while the window named there exists and names itself, and the
// end of that window is what tells that it is gone.
#include "platform/x11/x11_platform.hpp"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>

namespace platform::x11 {
namespace {

constexpr long kNetWmStateRemove = 0, kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;

// A window manager that answers at all does so within a millisecond or two.
constexpr auto kFrameExtentsWait = std::chrono::milliseconds(25);

std::vector<Atom> readAtoms(Display* display, Window xid, Atom property) {
    const std::vector<long> values = readLongs(display, xid, property, XA_ATOM);
    return {values.begin(), values.end()};
}

Rect outerRect(const XWindowAttributes& a) {
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

// A format-8 text property of that type; empty when there is none.
std::string readUtf8(Display* display, Window xid, Atom property, Atom utf8) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, xid, property, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        type == utf8 && format == 8 && data)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}

bool contains(const std::vector<Atom>& atoms, Atom atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

}  // namespace

std::vector<long> readLongs(Display* display, Window xid, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, xid, property, 0, 4096, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        actualType == type && format == 32) {
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return values;
}

// The window that _NET_SUPPORTING_WM_CHECK names on xid; None without one.
Window X11Platform::readCheckWindow(Window xid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window check = None;
    if (XGetWindowProperty(display_, xid, atoms_._NET_SUPPORTING_WM_CHECK, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        check = static_cast<Window>(*reinterpret_cast<const long*>(data));
    if (data) XFree(data);
    return check;
}

// Read once, and again only after the root says that they changed or the
// window manager's check window went (a window manager started, ended or was
// replaced): every window asks several times. The check window's end is
// listened for before it is looked at, so that it cannot go unnoticed between.
const WindowManagerHints& X11Platform::windowManagerHints() {
    if (windowManagerHints_) return *windowManagerHints_;
    WindowManagerHints hints;
    const Window check = readCheckWindow(root_);
    if (check != None) {
        XSelectInput(display_, check, StructureNotifyMask);
        hints.present = readCheckWindow(check) == check;
    }
    if (hints.present) {
        hints.check = check;
        hints.supported = readAtoms(display_, root_, atoms_._NET_SUPPORTED);
        hints.name = readUtf8(display_, check, atoms_._NET_WM_NAME, atoms_.UTF8_STRING);
    }
    return *(windowManagerHints_ = std::move(hints));
}

bool X11Platform::isWindowManagerCheck(Window xid) const {
    return windowManagerHints_ && windowManagerHints_->present && windowManagerHints_->check == xid;
}

// A pinned window goes on staying on top: asked of the window manager that
// came, or kept there by itself once none is left.
void X11Platform::followWindowManager() {
    windowManagerHints_.reset();
    const bool keepsAbove = windowManagerKeepsAbove();
    for (auto& [id, w] : windows_) {
        if (!staysAbove(w) || !w.mapped || w.kind != WindowKind::Tool) continue;
        if (keepsAbove) {
            askAbove(w, true);
        } else {
            writeInitialState(w);
            if (coveredByOthers(w)) XRaiseWindow(display_, w.xid);
        }
    }
}

// While the desktop's own dialog asks the person about the screen (GNOME
// centres it, where a pinned picker would hide it), pinned windows are
// ordinary ones; the answer pins them again. Their switch is left as it is.
void X11Platform::makeWayForDesktopQuestion() {
    const bool asks = screenSource_ && screenSource_->desktopAsksUser();
    if (asks == makingWayForDesktop_) return;
    makingWayForDesktop_ = asks;
    for (auto& [id, w] : windows_) {
        if (!w.topmost || !w.mapped || w.kind != WindowKind::Tool) continue;
        if (windowManagerKeepsAbove()) {
            askAbove(w, !asks);
        } else {
            writeInitialState(w);
            if (!asks && coveredByOthers(w)) XRaiseWindow(display_, w.xid);
        }
    }
    XFlush(display_);
}

bool X11Platform::hasWindowManager() { return windowManagerHints().present; }

// Weston's window manager (10) crashes, and Weston with it, when it maps a
// dialog transient for a utility window: there the dialog stands alone.
bool X11Platform::dialogsMayBeTransientForTools() { return windowManagerHints().name != "Weston WM"; }

bool X11Platform::windowManagerSupports(Atom hint) {
    const WindowManagerHints& hints = windowManagerHints();
    return hints.present && contains(hints.supported, hint);
}

bool X11Platform::windowManagerKeepsAbove() { return windowManagerSupports(atoms_._NET_WM_STATE_ABOVE); }

void X11Platform::sendToRoot(Window xid, Atom type, const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// data: source (1: application), the time of the user's last event
void X11Platform::askActive(const X11Window& w) {
    sendToRoot(w.xid, atoms_._NET_ACTIVE_WINDOW, {kSourceApplication, static_cast<long>(lastEventTime_), 0, 0, 0});
}

// data: action, first property, second property, source (1: application)
void X11Platform::askAbove(const X11Window& w, bool above) {
    sendToRoot(w.xid, atoms_._NET_WM_STATE,
               {above ? kNetWmStateAdd : kNetWmStateRemove, static_cast<long>(atoms_._NET_WM_STATE_ABOVE), 0,
                kSourceApplication, 0});
}

// ---- the frame

std::optional<Insets> X11Platform::readFrameExtents(Window xid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, xid, atoms_._NET_FRAME_EXTENTS, 0, 4, False,
                                          XA_CARDINAL, &type, &format, &count, &after, &data);
    std::optional<Insets> insets;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);   // left, right, top, bottom
        insets = Insets{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                        static_cast<int>(v[3])};
    }
    if (data) XFree(data);
    return insets;
}

// Asked as soon as the window exists, so that the window manager answers while
// the program builds its contents instead of while it waits to show them. A
// popup asks for no decorations, so it has no frame until the window manager
// says otherwise. Whether the window manager has been asked.
bool X11Platform::askFrameExtents(X11Window& w) {
    if (w.kind == WindowKind::Popup || !windowManagerSupports(atoms_._NET_REQUEST_FRAME_EXTENTS)) return false;
    sendToRoot(w.xid, atoms_._NET_REQUEST_FRAME_EXTENTS, {0, 0, 0, 0, 0});
    return w.frameAsked = true;
}

// Until the window manager has told, the insets are a brief wait's answer (none
// when it stays silent); learnFrame corrects them, so once known they are not
// read again. One that left a request unanswered is not waited for again.
Insets X11Platform::frameInsets(WindowId window) {
    X11Window* w = find(window);
    if (!w || !managedByWindowManager(w->kind)) return {};
    if (w->insets) return *w->insets;
    w->insets = Insets{};
    if (w->mapped) {
        if (auto current = readFrameExtents(w->xid)) return *(w->insets = current);
    }
    if (!w->frameAsked && !askFrameExtents(*w)) return *w->insets;
    const auto deadline = std::chrono::steady_clock::now() + kFrameExtentsWait;
    while (!connectionLost_ && !frameRequestsGoUnanswered_) {
        if (frameExtentsChanged(w->xid)) {
            if (auto reported = readFrameExtents(w->xid)) return *(w->insets = reported);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !pollReadable(static_cast<int>(left.count()))) frameRequestsGoUnanswered_ = true;
    }
    return *w->insets;
}

// Whether the window manager's answer has come: the property's change event,
// taken from the queue (other events stay queued), so that the property is
// read once it is there rather than at every event.
bool X11Platform::frameExtentsChanged(Window xid) {
    struct Wanted {
        Window xid;
        Atom property;
    } wanted{xid, atoms_._NET_FRAME_EXTENTS};
    auto isAnswer = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const auto* want = reinterpret_cast<const Wanted*>(arg);
        return e->type == PropertyNotify && e->xproperty.window == want->xid && e->xproperty.atom == want->property;
    };
    XEvent event;
    return XCheckIfEvent(display_, &event, isAnswer, reinterpret_cast<XPointer>(&wanted));
}

// The child of the root that holds xid: the window manager's frame, or xid itself.
Window X11Platform::topLevelOf(Window xid) {
    for (Window current = xid;;) {
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, current, &rootReturn, &parent, &children, &count)) return current;
        if (children) XFree(children);
        if (parent == rootReturn || parent == None) return current;
        current = parent;
    }
}

// A top-level window's place on the root, its border included.
std::optional<Rect> X11Platform::outerRectOf(Window topLevel) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, topLevel, &a)) return std::nullopt;
    return outerRect(a);
}

// What the reparenting frame adds around the client area.
std::optional<Insets> X11Platform::frameFromGeometry(WindowId window) {
    const X11Window* w = find(window);
    if (!w) return std::nullopt;
    const std::optional<Rect> outer = outerRectOf(topLevelOf(w->xid));
    if (!outer) return std::nullopt;
    const Point client = clientOrigin(window);
    return Insets{std::max(0, client.x - outer->left), std::max(0, client.y - outer->top),
                  std::max(0, outer->right() - client.x - w->size.width),
                  std::max(0, outer->bottom() - client.y - w->size.height)};
}

void X11Platform::learnFrame(WindowId window, Insets insets) {
    X11Window* w = find(window);
    if (!w || w->insets == insets) return;
    w->insets = insets;
    if (sink_) sink_->onWindow({WindowEvent::Kind::FrameChanged, window});
}

void X11Platform::onPropertyChange(XEvent& e) {
    const Atom atom = e.xproperty.atom;
    if (e.xproperty.window == root_) {
        if (atom == atoms_._NET_SUPPORTING_WM_CHECK || atom == atoms_._NET_SUPPORTED) followWindowManager();
        if (atom == XA_RESOURCE_MANAGER) onResourcesChanged();
        return;
    }
    if (atom != atoms_._NET_FRAME_EXTENTS) return;
    const WindowId id = idOf(e.xproperty.window);
    if (id == 0) return;
    if (const std::optional<Insets> reported = readFrameExtents(e.xproperty.window)) learnFrame(id, *reported);
}

// Where the window manager sets no extents, the frame it made is measured once mapped.
void X11Platform::onMap(XEvent& e) {
    const WindowId id = idOf(e.xmap.window);
    if (id == 0 || windowManagerSupports(atoms_._NET_FRAME_EXTENTS)) return;
    if (const std::optional<Insets> measured = frameFromGeometry(id)) learnFrame(id, *measured);
}

// ---- on top without the window manager

void X11Platform::onVisibility(XEvent& e) {
    const WindowId id = idOf(e.xvisibility.window);
    X11Window* w = find(id);
    if (!w || !staysAbove(*w) || !w->mapped || e.xvisibility.state == VisibilityUnobscured) return;
    if (windowManagerKeepsAbove()) return;
    if (coveredByOthers(*w)) XRaiseWindow(display_, w->xid);
}

// The window a client put on the screen inside a top-level: itself, or the
// child that carries the ICCCM WM_STATE a window manager gives its clients.
Window X11Platform::clientOf(Window topLevel) {
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    Window client = topLevel;
    if (XQueryTree(display_, topLevel, &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && client == topLevel; ++i)
            if (hasProperty(children[i], atoms_.WM_STATE)) client = children[i];
    }
    if (children) XFree(children);
    return client;
}

bool X11Platform::hasProperty(Window xid, Atom property) {
    int count = 0;
    Atom* properties = XListProperties(display_, xid, &count);
    const bool found = properties && std::find(properties, properties + count, property) != properties + count;
    if (properties) XFree(properties);
    return found;
}

// Whether a window above ours that overlaps it belongs to another program that
// does not itself stay above.
bool X11Platform::coveredByOthers(const X11Window& w) {
    const Window mine = topLevelOf(w.xid);
    const std::optional<Rect> mineRect = outerRectOf(mine);
    Window rootReturn = None, parent = None;
    Window* stack = nullptr;   // bottom to top
    unsigned count = 0;
    if (!mineRect || !XQueryTree(display_, root_, &rootReturn, &parent, &stack, &count)) return false;
    bool covered = false;
    bool above = false;
    for (unsigned i = 0; i < count && !covered; ++i) {
        if (stack[i] == mine) {
            above = true;
            continue;
        }
        if (!above) continue;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, stack[i], &a) || a.map_state != IsViewable || a.override_redirect ||
            a.c_class == InputOnly)
            continue;
        if (!outerRect(a).overlaps(*mineRect)) continue;
        const Window client = clientOf(stack[i]);
        covered = idOf(client) == 0 &&
                  !contains(readAtoms(display_, client, atoms_._NET_WM_STATE), atoms_._NET_WM_STATE_ABOVE);
    }
    if (stack) XFree(stack);
    return covered;
}

}  // namespace platform::x11
