// X11 backend: the choice of the screen source.
//
// Features: on a plain X server the root window is read; under Xwayland,
// which has no picture of the desktop, the compositor's screencopy where it
// offers one, else the desktop portal's screencast, else its screenshot.
// TINTARA_SCREEN_SOURCE (x11, screencopy, screencast or portal) forces one; a forced one that cannot start reads
// nothing, on any server, so that a test of it never passes on the root's
// pixels. The choice is made at the first sampling, so that start-up asks
// nothing of a Wayland session.
//
// Quirks: the Wayland sources live in a module loaded only under Xwayland, so
// that an X11 session never loads wayland-client or the D-Bus library.
// Xwayland is told from the server itself: a nested X server started from a
// Wayland session inherits WAYLAND_DISPLAY but reads its screen as any other.
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/polled/poll_services.hpp"
#include "platform/screen_source/module.hpp"
#include "platform/x11/root_source.hpp"
#include "platform/x11/x11_platform.hpp"

namespace platform::x11 {
namespace {

std::string forcedScreenSource() {
    const char* value = std::getenv("TINTARA_SCREEN_SOURCE");
    const std::string forced = value ? value : "";
    if (forced.empty() || forced == "x11" || forced == "screencopy" || forced == "screencast" || forced == "portal")
        return forced;
    std::fprintf(stderr,
                 "TINTARA_SCREEN_SOURCE=%s names no screen source (x11, screencopy, screencast, portal): ignored\n",
                 forced.c_str());
    return {};
}

// What a forced source that could not start leaves: no picture, ever.
class NoScreenSource final : public ScreenSource {
public:
    Platform::ScreenRead read(Rect, std::uint32_t*) override { return Platform::ScreenRead::NoPicture; }
};

}  // namespace

ScreenSource& X11Platform::screenSource() {
    if (!screenSource_) chooseScreenSource();
    return *screenSource_;
}

void X11Platform::chooseScreenSource() {
    const std::string forced = forcedScreenSource();
    const bool xwayland = isXwayland();
    if (forced == "screencopy" || forced == "screencast" || forced == "portal" || (forced.empty() && xwayland)) {
        for (const char* kind : {"screencopy", "screencast", "portal"}) {
            if (!forced.empty() && forced != kind) continue;
            std::string whyNot;
            screenSource_ = openSessionSource(kind, whyNot);
            if (screenSource_) return;
            std::fprintf(stderr, "no %s screen source: %s\n", kind, whyNot.c_str());
        }
    }
    // Xwayland's root shows the program's own windows, which a user told so may still pick.
    if (!forced.empty() && forced != "x11" && !xwayland) {
        screenSource_ = std::make_unique<NoScreenSource>();
        screenReach_ = ScreenReach::Nothing;
        return;
    }
    screenSource_ = std::make_unique<RootWindowSource>(display_, root_, [this](bool ask) { return rootRect(ask); });
    screenReach_ = xwayland ? ScreenReach::OwnWindowsOnly : ScreenReach::Whole;
}

std::unique_ptr<ScreenSource> X11Platform::openSessionSource(const char* kind, std::string& whyNot) {
    if (!sessionModule_.load(executablePath(), kSessionModulePath, whyNot)) return nullptr;
    const auto open = sessionModule_.entry<OpenScreenSource>(kOpenScreenSourceSymbol);
    if (!open) {
        whyNot = "the module has no entry point";
        return nullptr;
    }
    return std::unique_ptr<ScreenSource>(open(kind, &whyNot));
}

bool X11Platform::isXwayland() {
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display_, "XWAYLAND", &opcode, &event, &error) || hasXwaylandOutput();
}

// Xwayland before its extension names its RandR outputs XWAYLAND0, XWAYLAND1, ...
bool X11Platform::hasXwaylandOutput() {
    XRRScreenResources* screen = XRRGetScreenResourcesCurrent(display_, root_);
    if (!screen) return false;
    bool found = false;
    for (int i = 0; i < screen->noutput && !found; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display_, screen, screen->outputs[i]);
        if (!output) continue;
        found = std::string_view(output->name, static_cast<std::size_t>(output->nameLen)).starts_with("XWAYLAND");
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(screen);
    return found;
}

Platform::ScreenReach X11Platform::beginScreenReads() {
    screenSource().begin(virtualDesktop());
    return screenReach_;
}

Platform::ScreenRead X11Platform::readScreen(Rect r, std::uint32_t* out) { return screenSource().read(r, out); }

ScreenTrouble X11Platform::screenTrouble() { return screenSource().trouble(); }


// The event loop's wait, with the descriptors of the screen source (a
// portal's answer arrives between reads) and of the screen readers' bus, when
// there are. Each is woken when its descriptor is ready or its time is up,
// even when the X socket is readable too. A screen readers' service that has
// ended goes. True when the X socket is readable.
bool X11Platform::pollWithServices(int timeoutMs) {
    const bool readable = platform::pollWithServices(ConnectionNumber(display_), timeoutMs,
                                                     std::array<PolledService*, 2>{screenSource_.get(), accessibility_.get()});
    if (accessibility_ && accessibility_->ended()) stopAccessibility();
    makeWayForDesktopQuestion();
    return readable;
}

}  // namespace platform::x11
