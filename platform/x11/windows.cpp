// X11 backend: windows, their window-manager hints, placement and drawing.
//
// Features: the window kinds (tool window, borderless popup, modal dialog,
// and the tooltip: override-redirect, typed as a tooltip for compositors, with
// an empty input shape so that the pointer reaches what lies below; the popup
// menu: override-redirect, typed as a popup menu, taking the pointer, with
// save-under as the tooltip), show/hide, move/resize with fixed size hints, frame insets, always
// on top, enable, activate, title and icon names, _NET_WM_ICON, XShape regions,
// present() of a surface's areas, through a shared segment (MIT-SHM) where the
// server offers one, which the surface paints straight into where the visual's
// pixels are its own 0x00RRGGBB words.
//
// Quirks: openbox re-centres a window without PPosition|USPosition, so a
// window the program places carries them; placement uses StaticGravity so that
// the position asked for is the client's, computed from the frame insets
// (window_manager.cpp). _NET_WM_STATE is ours to write only while the window
// is unmapped; afterwards changes go to the window manager as client messages.
// icewm keeps an ABOVE it finds in the property at the first map for good, so
// a tool window asks for ABOVE by message right after mapping instead.
// Format-32 property data is an array of C long.
#include "platform/x11/x11_platform.hpp"

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <bit>

#include "platform/x11/latin1.hpp"
#include "resources/codec.hpp"
#include "resources/resources.hpp"

namespace platform::x11 {
namespace {

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | FocusChangeMask |
                            StructureNotifyMask | PropertyChangeMask | VisibilityChangeMask;
constexpr long kTooltipEventMask = ExposureMask | StructureNotifyMask;

// _MOTIF_WM_HINTS fields and bits.
constexpr long kMotifFunctions = 1, kMotifDecorations = 2;
constexpr long kMotifMove = 4, kMotifClose = 32;
constexpr long kMotifBorder = 2, kMotifTitle = 8;

std::vector<long> iconProperty(const std::vector<resources::Image>& images) {
    std::vector<long> data;
    for (const resources::Image& image : images) {
        data.push_back(image.width);
        data.push_back(image.height);
        for (std::uint32_t argb : image.argb) data.push_back(static_cast<long>(argb));
    }
    return data;
}

std::string hostName() {
    std::array<char, 256> name{};
    if (gethostname(name.data(), name.size() - 1) != 0) return {};
    return name.data();
}

}  // namespace

X11Window* X11Platform::find(WindowId window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

// Key releases matter only to screen readers, which see every key first.
// A tooltip takes no input: it is only drawn.
long X11Platform::windowEventMask(WindowKind kind) const {
    if (kind == WindowKind::Tooltip) return kTooltipEventMask;
    return kEventMask | (accessibility_ ? KeyReleaseMask : 0);
}

void X11Platform::selectWindowEvents() {
    for (const auto& [id, w] : windows_) XSelectInput(display_, w.xid, windowEventMask(w.kind));
}

WindowId X11Platform::idOf(Window xid) const {
    for (const auto& [id, w] : windows_)
        if (w.xid == xid) return id;
    return 0;
}

WindowId X11Platform::createWindow(const WindowSpec& spec) {
    // A visual other than the parent's needs its own colormap and border
    // pixel, or XCreateWindow fails with BadMatch.
    XSetWindowAttributes attributes{};
    attributes.background_pixel = encodePixel(0xC0C0C0, layout_);
    attributes.border_pixel = 0;
    attributes.colormap = colormap_;
    const bool unmanaged = !managedByWindowManager(spec.kind);
    attributes.event_mask = windowEventMask(spec.kind);
    attributes.cursor = currentCursor_;
    attributes.override_redirect = unmanaged ? True : False;
    attributes.save_under = unmanaged ? True : False;
    X11Window w;
    w.kind = spec.kind;
    w.owner = spec.owner;
    w.size = {std::max(1, spec.clientSize.width), std::max(1, spec.clientSize.height)};
    w.topmost = spec.topmost;
    w.xid = XCreateWindow(display_, root_, 0, 0, static_cast<unsigned>(w.size.width),
                          static_cast<unsigned>(w.size.height), 0, depth_, InputOutput, visual_,
                          CWBackPixel | CWBorderPixel | CWColormap | CWEventMask | CWCursor | CWOverrideRedirect |
                              CWSaveUnder,
                          &attributes);
    if (unmanaged) {
        writeUnmanagedHints(w, spec);
    } else {
        writeHints(w, spec);
        askFrameExtents(w);
    }
    const WindowId id = nextWindowId_++;
    windows_[id] = std::move(w);
    return id;
}

// What names a window as the program's: its class and its process.
void X11Platform::writeIdentity(Window xid) {
    std::string resName = "tintara", resClass = "Tintara";
    XClassHint classHint{resName.data(), resClass.data()};
    XSetClassHint(display_, xid, &classHint);

    // _NET_WM_PID is only meaningful together with WM_CLIENT_MACHINE.
    const long pid = getpid();
    XChangeProperty(display_, xid, atoms_._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    const std::string host = hostName();
    XChangeProperty(display_, xid, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host.data()), static_cast<int>(host.size()));
}

// Tooltips and menus are the program's to place and stack: no window manager
// sees them.
bool X11Platform::managedByWindowManager(WindowKind kind) {
    return kind != WindowKind::Tooltip && kind != WindowKind::Menu;
}

// A window no window manager sees only needs naming and its type, which
// compositors and screen tools read; a tooltip has no input region.
void X11Platform::writeUnmanagedHints(const X11Window& w, const WindowSpec& spec) {
    setTextProperty(w.xid, XA_WM_NAME, atoms_._NET_WM_NAME, spec.title);
    writeIdentity(w.xid);
    const bool tooltip = spec.kind == WindowKind::Tooltip;
    setAtomProperty(w.xid, atoms_._NET_WM_WINDOW_TYPE,
                    {tooltip ? atoms_._NET_WM_WINDOW_TYPE_TOOLTIP : atoms_._NET_WM_WINDOW_TYPE_POPUP_MENU});
    if (tooltip) XShapeCombineRectangles(display_, w.xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
}

// Every hint a window carries from its creation, in one place.
void X11Platform::writeHints(X11Window& w, const WindowSpec& spec) {
    setTextProperty(w.xid, XA_WM_NAME, atoms_._NET_WM_NAME, spec.title);
    writeIdentity(w.xid);

    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = w.kind == WindowKind::Popup ? False : True;   // the frame never takes focus
    wmHints.initial_state = NormalState;
    XSetWMHints(display_, w.xid, &wmHints);

    Atom protocols[] = {atoms_.WM_DELETE_WINDOW};
    XSetWMProtocols(display_, w.xid, protocols, 1);

    if (w.kind == WindowKind::Tool)
        setAtomProperty(w.xid, atoms_._NET_WM_WINDOW_TYPE, {atoms_._NET_WM_WINDOW_TYPE_UTILITY});
    if (w.kind == WindowKind::Dialog)
        setAtomProperty(w.xid, atoms_._NET_WM_WINDOW_TYPE, {atoms_._NET_WM_WINDOW_TYPE_DIALOG});
    if (const X11Window* owner = find(w.owner);
        owner && w.kind == WindowKind::Dialog && (owner->kind != WindowKind::Tool || dialogsMayBeTransientForTools()))
        XSetTransientForHint(display_, w.xid, owner->xid);

    writeMotifHints(w.xid, w.kind);
    writeSizeHints(w);
    writeInitialState(w);
    if (!spec.iconResource.empty()) writeIcon(w.xid, spec.iconResource);
}

void X11Platform::writeMotifHints(Window xid, WindowKind kind) {
    // flags, functions, decorations, input mode, status
    std::array<long, 5> hints{kMotifFunctions | kMotifDecorations, kMotifMove | kMotifClose,
                              kMotifBorder | kMotifTitle, 0, 0};
    if (kind == WindowKind::Popup) hints = {kMotifDecorations, 0, 0, 0, 0};
    XChangeProperty(display_, xid, atoms_._MOTIF_WM_HINTS, atoms_._MOTIF_WM_HINTS, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(hints.data()), 5);
}

// Fixed size (min = max); StaticGravity makes positions the client's own.
void X11Platform::writeSizeHints(const X11Window& w) {
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize | PWinGravity;
    if (w.placedByProgram) hints.flags |= PPosition | USPosition;
    hints.min_width = hints.max_width = w.size.width;
    hints.min_height = hints.max_height = w.size.height;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(display_, w.xid, &hints);
}

// The state the window manager reads when the window is mapped. A tool window
// asks to be above only once it is mapped, where the window manager does that.
void X11Platform::writeInitialState(const X11Window& w) {
    std::vector<Atom> state;
    const bool above = w.kind == WindowKind::Dialog || (staysAbove(w) && !windowManagerKeepsAbove());
    if (above) state.push_back(atoms_._NET_WM_STATE_ABOVE);
    if (w.kind == WindowKind::Dialog) state.push_back(atoms_._NET_WM_STATE_MODAL);
    if (w.kind == WindowKind::Popup) {
        state.push_back(atoms_._NET_WM_STATE_SKIP_TASKBAR);
        state.push_back(atoms_._NET_WM_STATE_SKIP_PAGER);
    }
    setAtomProperty(w.xid, atoms_._NET_WM_STATE, state);
}

void X11Platform::writeIcon(Window xid, const std::string& resourceName) {
    const std::vector<long> data = iconProperty(resources::decodeIconGroup(resources::find(resourceName)));
    if (data.empty()) return;
    XChangeProperty(display_, xid, atoms_._NET_WM_ICON, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void X11Platform::setAtomProperty(Window xid, Atom property, const std::vector<Atom>& values) {
    const std::vector<long> data(values.begin(), values.end());
    XChangeProperty(display_, xid, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

// The ICCCM property in Latin-1, the EWMH one in UTF-8.
void X11Platform::setTextProperty(Window xid, Atom latin1Property, Atom utf8Property,
                                  const std::string& utf8) {
    const std::string latin1 = utf8ToLatin1(utf8);
    XChangeProperty(display_, xid, latin1Property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    XChangeProperty(display_, xid, utf8Property, atoms_.UTF8_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void X11Platform::destroyWindow(WindowId window) {
    X11Window* w = find(window);
    if (!w) return;
    if (captureWindow_ == window) releaseCapture();
    XDestroyWindow(display_, w->xid);
    windows_.erase(window);
}

void X11Platform::showWindow(WindowId window) {
    X11Window* w = find(window);
    if (!w || w->mapped) return;
    if (managedByWindowManager(w->kind)) writeInitialState(*w);
    if (w->pendingRegion) {
        applyRegion(*w, *w->pendingRegion);
        w->pendingRegion.reset();
    }
    XMapRaised(display_, w->xid);
    w->mapped = true;
    w->exposed = false;
    if (staysAbove(*w) && w->kind == WindowKind::Tool && windowManagerKeepsAbove()) askAbove(*w, true);
}

void X11Platform::hideWindow(WindowId window) {
    X11Window* w = find(window);
    if (!w || !w->mapped) return;
    // Withdrawn, not just unmapped: the window manager forgets it until the next show.
    XWithdrawWindow(display_, w->xid, screen_);
    w->mapped = false;
}

void X11Platform::moveWindow(WindowId window, Point outerTopLeft) {
    X11Window* w = find(window);
    if (!w) return;
    const Insets insets = frameInsets(window);
    if (!w->placedByProgram && managedByWindowManager(w->kind)) {
        w->placedByProgram = true;
        writeSizeHints(*w);
    }
    XMoveWindow(display_, w->xid, outerTopLeft.x + insets.left, outerTopLeft.y + insets.top);
}

void X11Platform::setClientSize(WindowId window, Size size) {
    X11Window* w = find(window);
    if (!w || size.width <= 0 || size.height <= 0) return;
    w->size = size;
    // The hints first: the window manager would clamp the new size to the old ones.
    writeSizeHints(*w);
    XResizeWindow(display_, w->xid, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
}

Point X11Platform::clientOrigin(WindowId window) {
    X11Window* w = find(window);
    if (!w) return {};
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(display_, w->xid, root_, 0, 0, &x, &y, &child);
    return {x, y};
}

// Where the window manager keeps windows above, it is asked to (a window it
// finds above at its first map some never let go of: see showWindow). Where
// it does not, the state is written for other programs to see, and the
// window keeps itself on top (onVisibility).
void X11Platform::setTopmost(WindowId window, bool topmost) {
    X11Window* w = find(window);
    if (!w) return;
    w->topmost = topmost;
    if (!w->mapped) {
        writeInitialState(*w);
    } else if (windowManagerKeepsAbove()) {
        askAbove(*w, staysAbove(*w));
    } else {
        writeInitialState(*w);
        if (staysAbove(*w)) XRaiseWindow(display_, w->xid);
    }
}

void X11Platform::setEnabled(WindowId window, bool enabled) {
    if (X11Window* w = find(window)) w->enabled = enabled;
}

void X11Platform::activate(WindowId window) {
    X11Window* w = find(window);
    if (!w || !w->mapped) return;
    if (hasWindowManager()) {
        askActive(*w);
    } else {
        XRaiseWindow(display_, w->xid);
        XSetInputFocus(display_, w->xid, RevertToParent, CurrentTime);
    }
}

void X11Platform::setTitle(WindowId window, const std::string& title) {
    if (X11Window* w = find(window)) setTextProperty(w->xid, XA_WM_NAME, atoms_._NET_WM_NAME, title);
}

void X11Platform::setIconName(WindowId window, const std::string& name) {
    if (X11Window* w = find(window))
        setTextProperty(w->xid, XA_WM_ICON_NAME, atoms_._NET_WM_ICON_NAME, name);
}

// A window that is not shown keeps its region until it is: asking for the
// SHAPE extension costs round trips that a start with the frame hidden need not wait for.
void X11Platform::setRegion(WindowId window, const std::vector<Point>& evenOddPolygon) {
    X11Window* w = find(window);
    if (!w) return;
    if (!w->mapped) {
        w->pendingRegion = evenOddPolygon;
        return;
    }
    w->pendingRegion.reset();
    applyRegion(*w, evenOddPolygon);
}

void X11Platform::applyRegion(const X11Window& w, const std::vector<Point>& evenOddPolygon) {
    int eventBase = 0, errorBase = 0;
    if (!XShapeQueryExtension(display_, &eventBase, &errorBase)) return;
    if (evenOddPolygon.empty()) {
        XShapeCombineMask(display_, w.xid, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    std::vector<XPoint> points;
    for (Point p : evenOddPolygon) points.push_back({static_cast<short>(p.x), static_cast<short>(p.y)});
    Region region = XPolygonRegion(points.data(), static_cast<int>(points.size()), EvenOddRule);
    XShapeCombineRegion(display_, w.xid, ShapeBounding, 0, 0, region, ShapeSet);
    XDestroyRegion(region);
}

// Where the server offers it, the pixels go through the window's shared
// segment; otherwise each area goes out through the socket, straight from the
// surface where the visual's pixels are its own 0x00RRGGBB words, else
// converted first. Until the first Expose after a show the window is not on
// the screen yet, and the server would drop the pixels after reading them:
// the Expose asks again.
void X11Platform::present(WindowId window, const Surface& surface, const std::vector<Rect>& areas) {
    X11Window* w = find(window);
    if (!w || !w->exposed) return;
    const Rect drawn{0, 0, std::min(surface.width, w->size.width), std::min(surface.height, w->size.height)};
    std::vector<Rect> inside;
    for (const Rect& area : areas)
        if (const Rect r = area.intersection(drawn); !r.empty()) inside.push_back(r);
    if (inside.empty()) return;
    if (SharedImage* shared = sharedImageOf(*w, {surface.width, surface.height}))
        return shared->put(w->xid, gc_, surface, inside, layout_);
    for (const Rect& r : inside) {
        if (plainLayout_)
            putPixels(w->xid, const_cast<std::uint32_t*>(surface.data()), surface.width, surface.height, r,
                      {r.left, r.top});
        else
            putConverted(w->xid, surface, r);
    }
}

bool X11Platform::sharedMemoryOffered() {
    if (!sharedMemory_) sharedMemory_ = isLocalConnection(display_) && XShmQueryExtension(display_);
    return *sharedMemory_;
}

// The segment's pixels are the surface's own where they are 0x00RRGGBB words,
// which saves copying them into the segment at each present.
std::uint32_t* X11Platform::lendPixels(WindowId window, Size size) {
    X11Window* w = find(window);
    if (!w || !plainLayout_ || size.width <= 0 || size.height <= 0) return nullptr;
    SharedImage* shared = sharedImageOf(*w, size);
    return shared ? shared->pixelsToPaint() : nullptr;
}

// The window's segment of the surface's size, made at its first present or
// lend and again when that size changes; null where the server reads none.
SharedImage* X11Platform::sharedImageOf(X11Window& w, Size size) {
    if (!sharedMemoryOffered()) return nullptr;
    if (!w.shared || w.shared->size() != size) {
        w.shared.reset();
        w.shared = SharedImage::attach(display_, visual_, depth_, size);
        if (!w.shared) sharedMemory_ = false;   // what the server refused once it refuses again
    }
    return w.shared.get();
}

// Sends the part `from` of the surface to the same place of the window, as an
// image in the server's format for the depth (16 bits a pixel at depth 15 and
// 16, 32 at 24 and more), which XCreateImage takes from the pixmap formats.
void X11Platform::putConverted(Window xid, const Surface& surface, Rect from) {
    XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(from.width), static_cast<unsigned>(from.height), 32, 0);
    if (!image) return;
    presentBuffer_.resize(static_cast<std::size_t>(image->bytes_per_line) * from.height);
    image->data = presentBuffer_.data();
    writeImage(*image, {0, 0}, surface, from, layout_);
    XPutImage(display_, xid, gc_, image, 0, 0, from.left, from.top, static_cast<unsigned>(from.width),
              static_cast<unsigned>(from.height));
    image->data = nullptr;   // the buffer is ours, not Xlib's to free
    XDestroyImage(image);
}

// Sends the part `from` of a width x height block of native 32-bit words to
// the window at `to`.
void X11Platform::putPixels(Window xid, std::uint32_t* pixels, int width, int height, Rect from, Point to) {
    XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
    if (!image) return;
    // The words are native; Xlib swaps if the server wants the other order.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(display_, xid, gc_, image, from.left, from.top, to.x, to.y, static_cast<unsigned>(from.width),
              static_cast<unsigned>(from.height));
    image->data = nullptr;   // the pixels are the caller's, not Xlib's to free
    XDestroyImage(image);
}

}  // namespace platform::x11
