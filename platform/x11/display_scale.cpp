// X11 backend: the scale windows are drawn at, and moving the pointer.
//
// Features: the dpi of every window from the X resources on the root
// (RESOURCE_MANAGER, as xrdb writes it: Xft.dpi, 96 when unset), overridden by
// GDK_SCALE (a whole factor) when it is set; a change of the resources while
// the program runs is followed at once. The cursor size: Xcursor.size, where
// it is set, for the nominal 24 of a cursor theme, else the scale. Warping
// the pointer with XWarpPointer.
//
// Quirks: Xlib reads RESOURCE_MANAGER once, when the display is opened
// (XResourceManagerString), so a change is read from the property itself.
// Under Xwayland a warp moves only Xwayland's own idea of the pointer, which
// the compositor's next motion undoes: there the pointer is not warped at all.
#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/x11/x11_platform.hpp"
#include "resources/scaled.hpp"

namespace platform::x11 {
namespace {

constexpr int kStandardDpi = 96;
constexpr int kMinimumDpi = 24;
constexpr int kMaximumDpi = 960;
constexpr int kMaximumGdkScale = 8;
constexpr int kThemeNominalCursor = 24;   // Xcursor.size that means "as designed"

std::optional<long> wholeNumber(const char* text, long lowest, long highest) {
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < lowest || value > highest) return std::nullopt;
    return value;
}

// A resource's value, or null; the database may be null (no resources at all).
const char* resourceValue(XrmDatabase database, const char* name, const char* className) {
    if (!database) return nullptr;
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(database, name, className, &type, &value) || !value.addr) return nullptr;
    return value.addr;
}

std::optional<int> dpiResource(XrmDatabase database) {
    const char* text = resourceValue(database, "Xft.dpi", "Xft.Dpi");
    if (!text) return std::nullopt;
    char* end = nullptr;
    const double dpi = std::strtod(text, &end);
    if (end == text || !std::isfinite(dpi) || dpi < kMinimumDpi || dpi > kMaximumDpi) return std::nullopt;
    return static_cast<int>(std::lround(dpi));
}

}  // namespace

// The root's RESOURCE_MANAGER, whatever its length; empty when there is none.
std::string X11Platform::readResources() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, root_, XA_RESOURCE_MANAGER, 0, 1L << 20, False, XA_STRING,
                                          &type, &format, &count, &remaining, &data);
    std::string text;
    if (status == Success && data && type == XA_STRING && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}

void X11Platform::readDisplayScale(const std::string& resources) {
    XrmInitialize();
    XrmDatabase database = resources.empty() ? nullptr : XrmGetStringDatabase(resources.c_str());
    dpi_ = dpiResource(database).value_or(kStandardDpi);
    if (const auto gdkScale = wholeNumber(std::getenv("GDK_SCALE"), 1, kMaximumGdkScale))
        dpi_ = kStandardDpi * static_cast<int>(*gdkScale);
    const auto cursorSize = wholeNumber(resourceValue(database, "Xcursor.size", "Xcursor.Size"), 1, 512);
    cursorDpi_ = cursorSize ? static_cast<int>(*cursorSize) * kStandardDpi / kThemeNominalCursor : dpi_;
    if (database) XrmDestroyDatabase(database);
}

int X11Platform::dpi(WindowId) { return dpi_; }

int X11Platform::cursorPixels(int designSize) const { return resources::cursorSizeAt(designSize, cursorDpi_); }

void X11Platform::onResourcesChanged() {
    const int before = dpi_;
    readDisplayScale(readResources());
    if (dpi_ == before || !sink_) return;
    std::vector<WindowId> ids;
    for (const auto& [id, w] : windows_) ids.push_back(id);
    for (const WindowId id : ids)
        if (find(id)) sink_->onWindow({WindowEvent::Kind::DpiChanged, id});
}

bool X11Platform::warpPointer(Point screen) {
    if (!pointerWarps_) pointerWarps_ = !isXwayland();
    if (!*pointerWarps_) return false;
    XWarpPointer(display_, None, root_, 0, 0, 0, 0, screen.x, screen.y);
    return true;
}

}  // namespace platform::x11
