// Headless backend: construction, window state, clipboard, dialogs, system
// colours, cursors and text. Stacking and compositing live in screen.cpp,
// input in input.cpp, timers and the event loop in clock.cpp.
#include "platform/headless/headless.hpp"

#include <algorithm>
#include <utility>

#include "platform/classic/system_colours.hpp"
#include "platform/locale/lower_case.hpp"
#include "resources/scaled.hpp"

namespace platform {

namespace {

// Builds a fresh surface of the new size and copies only the overlap of old and new, so shrinking
// drops the right and bottom edges and growing leaves the added area as a freshly resized Surface
// holds it. Example: 100x50 to 80x60 copies 80x50 pixels, and rows 50 to 59 are new.
void resizeKeeping(Surface& surface, Size size) {
    Surface resized;
    resized.resize(size.width, size.height);
    const int width = std::min(surface.width, size.width);
    const int height = std::min(surface.height, size.height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) resized.at(x, y) = surface.at(x, y);
    // The loops read from the old surface, so it can only be replaced once the copy is finished.
    surface = std::move(resized);
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(Rect desktop, std::vector<Rect> monitors)
    : desktop_(desktop), monitors_(std::move(monitors)) {
    // Keeps monitors_ from ever being empty, which monitorOf and workArea rely on when they read
    // monitors_.front().
    if (monitors_.empty()) monitors_.push_back(desktop_);
    wallpaper_.width = desktop_.width;
    wallpaper_.height = desktop_.height;
    // The width is cast to size_t before multiplying, so the pixel count is computed in size_t
    // rather than int. The default desktop gets 1280*1024 = 1310720 pixels of kWallpaper.
    wallpaper_.pixels.assign(static_cast<std::size_t>(desktop_.width) * desktop_.height,
                             kWallpaper);
    // The pointer starts at the desktop's centre, (640, 512) on the default desktop.
    pointer_ = {desktop_.left + desktop_.width / 2, desktop_.top + desktop_.height / 2};
}

HeadlessPlatform::~HeadlessPlatform() = default;

// The insets depend only on the kind, not on dpi or title. The trailing return covers a value
// outside the listed enumerators.
Insets HeadlessPlatform::frameInsetsOf(WindowKind kind) {
    switch (kind) {
    case WindowKind::Tool: return {3, 21, 3, 3};
    case WindowKind::Dialog: return {3, 22, 3, 3};
    case WindowKind::Popup: return {};
    case WindowKind::Tooltip: return {};
    case WindowKind::Menu: return {};
    }
    return {};
}

// Points into the std::map entry, which stays put while other windows are added or removed but
// dangles once this window is erased.
HeadlessPlatform::Window* HeadlessPlatform::find(WindowId window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessPlatform::Window* HeadlessPlatform::find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

// --- Test API: desktop and windows ---

Surface& HeadlessPlatform::desktop() { return wallpaper_; }

// Composites through screenshotOf directly, so pictureOnRequest and the scripted screen answer
// have no effect on it.
Surface HeadlessPlatform::screenshot() {
    Surface shot;
    shot.resize(desktop_.width, desktop_.height);
    screenshotOf(desktop_, shot.pixels.data());
    return shot;
}

void HeadlessPlatform::pictureOnRequest(bool onRequest) { pictureOnRequest_ = onRequest; }

// Setting an answer ends a pending request, since screenAnswer_ holding nullopt is what marks it
// pending.
void HeadlessPlatform::answerScreenReads(ScreenRead answer, ScreenTrouble trouble) {
    screenAnswer_ = answer;
    screenTrouble_ = std::move(trouble);
}

const HeadlessPlatform::WindowState* HeadlessPlatform::window(WindowId window) const {
    const Window* found = find(window);
    return found ? &found->state : nullptr;
}

Rect HeadlessPlatform::outerRect(WindowId window) const {
    const Window* found = find(window);
    return found ? outerRect(found->state) : Rect{};
}

// std::map iterates in ascending key order and ids come from an increasing counter, so this order
// is creation order.
std::vector<WindowId> HeadlessPlatform::windows() const {
    std::vector<WindowId> ids;
    for (const auto& entry : windows_) ids.push_back(entry.first);
    return ids;
}

std::optional<WindowId> HeadlessPlatform::activeWindow() const {
    // Id 0 stands for no window in active_, hover_, capture_ and grab_, because nextWindow_ starts
    // at 1.
    if (active_ == 0) return std::nullopt;
    return active_;
}

// --- Windows ---

WindowId HeadlessPlatform::createWindow(const WindowSpec& spec) {
    // Ids are never reused, so a destroyed window's id stays unknown to find().
    const WindowId id = nextWindow_++;
    // operator[] default-constructs the entry, so raisedAt starts at 0 until showWindow or
    // setTopmost raises the window.
    Window& created = windows_[id];
    WindowState& state = created.state;
    state.spec = spec;
    // Every new window starts at the desktop's top-left whatever the spec says; moveWindow places
    // it.
    state.outerTopLeft = {desktop_.left, desktop_.top};
    state.clientSize = spec.clientSize;
    state.topmost = spec.topmost;
    state.title = spec.title;
    // The retained client pixels are sized now, although the window stays invisible until
    // showWindow.
    state.presented.resize(spec.clientSize.width, spec.clientSize.height);
    return id;
}

void HeadlessPlatform::destroyWindow(WindowId window) {
    // erase returns the number removed, so an unknown or already destroyed id does nothing.
    if (!windows_.erase(window)) return;
    // The active window is simply forgotten here, with no FocusLost and no Destroyed event.
    if (active_ == window) active_ = 0;
    if (hover_ == window) hover_ = 0;
    if (capture_ == window) capture_ = 0;
    if (grab_ == window) {
        grab_ = 0;
        // A button still held when the grabbing window dies leaves a press that now counts as
        // another program's.
        foreignPress_ = buttons_ != 0;
    }
}

void HeadlessPlatform::showWindow(WindowId window) {
    Window* shown = find(window);
    // Showing an already visible window neither raises it again nor sends another Exposed.
    if (!shown || shown->state.visible) return;
    shown->state.visible = true;
    // The window is raised before the sink hears Exposed, so a handler already sees it on top.
    raise(window);
    const Size size = shown->state.clientSize;
    // The whole client area is exposed at once. A 200x100 client sends {0, 0, 200, 100}. With no
    // sink, nothing is sent and no later Exposed makes up for it.
    if (sink_) sink_->onWindow({WindowEvent::Kind::Exposed, window, {0, 0, size.width, size.height}});
}

void HeadlessPlatform::hideWindow(WindowId window) {
    Window* hidden = find(window);
    if (!hidden || !hidden->state.visible) return;
    hidden->state.visible = false;
    if (hover_ == window) hover_ = 0;
    // A hidden window cannot keep the pointer, so its explicit capture or implicit grab is taken
    // away before activation changes.
    if (capture_ == window || grab_ == window) takePointer();
    if (active_ == window) setActive(0);
}

void HeadlessPlatform::moveWindow(WindowId window, Point outerTopLeft) {
    if (Window* moved = find(window)) moved->state.outerTopLeft = outerTopLeft;
}

void HeadlessPlatform::setClientSize(WindowId window, Size size) {
    Window* resized = find(window);
    if (!resized) return;
    resized->state.clientSize = size;
    // Resizing keeps the overlap of the pixels already presented and sends no event.
    resizeKeeping(resized->state.presented, size);
}

Insets HeadlessPlatform::frameInsets(WindowId window) {
    const Window* framed = find(window);
    return framed ? frameInsetsOf(framed->state.spec.kind) : Insets{};
}

// Unknown windows give a default Point. A Popup has no insets, so its client origin equals its
// outer top-left.
Point HeadlessPlatform::clientOrigin(WindowId window) {
    const Window* placed = find(window);
    if (!placed) return {};
    const Insets insets = frameInsetsOf(placed->state.spec.kind);
    return {placed->state.outerTopLeft.x + insets.left, placed->state.outerTopLeft.y + insets.top};
}

void HeadlessPlatform::setTopmost(WindowId window, bool topmost) {
    Window* changed = find(window);
    if (!changed) return;
    changed->state.topmost = topmost;
    raise(window);   // HWND_TOPMOST and HWND_NOTOPMOST both put it on top of its band
}

void HeadlessPlatform::setEnabled(WindowId window, bool enabled) {
    if (Window* changed = find(window)) changed->state.enabled = enabled;
}

// Goes through the same path as a user focusing the window, so it also raises it.
void HeadlessPlatform::activate(WindowId window) { focusWindow(window); }

void HeadlessPlatform::setTitle(WindowId window, const std::string& title) {
    if (Window* named = find(window)) named->state.title = title;
}

void HeadlessPlatform::setIconName(WindowId window, const std::string& name) {
    if (Window* named = find(window)) named->state.iconName = name;
}

void HeadlessPlatform::setRegion(WindowId window, const std::vector<Point>& evenOddPolygon) {
    // The polygon is only stored. An empty vector means no region.
    if (Window* shaped = find(window)) shaped->state.region = evenOddPolygon;
}

void HeadlessPlatform::present(WindowId window, const Surface& surface, const std::vector<Rect>& areas) {
    Window* target = find(window);
    if (!target) return;
    Surface& presented = target->state.presented;
    // Each area is clipped to both the source and the retained surface. Example: {-10, 0, 50, 20}
    // with a 30x30 source and a 40x40 retained surface copies x 0 to 29 and y 0 to 19.
    for (const Rect& dirty : areas) {
        const Rect area = dirty.intersection({0, 0, surface.width, surface.height})
                              .intersection({0, 0, presented.width, presented.height});
        for (int y = area.top; y < area.bottom(); ++y)
            for (int x = area.left; x < area.right(); ++x) presented.at(x, y) = surface.at(x, y);
    }
    // The count rises even when areas is empty or nothing was copied, and lastPresent keeps the
    // areas unclipped, as given.
    ++target->state.presentCount;
    target->state.lastPresent = areas;
}

// --- Screen ---

Rect HeadlessPlatform::virtualDesktop() { return desktop_; }

// The first monitor is the primary.

// The monitor sharing most area with the window; the primary when it touches none.
Rect HeadlessPlatform::monitorOf(WindowId window) {
    const Window* placed = find(window);
    // An unknown window gets the primary monitor.
    if (!placed) return monitors_.front();
    const Rect outer = outerRect(placed->state);
    Rect best = monitors_.front();
    // Starting at 0 and comparing with a strict > means a window touching no monitor keeps the
    // primary, and a tie keeps the earlier monitor. A window with 300 columns on the first monitor
    // and 500 on the second gets the second.
    long bestArea = 0;
    for (const Rect& monitor : monitors_) {
        const Rect common = outer.intersection(monitor);
        // The area is computed in long rather than int.
        const long area = static_cast<long>(common.width) * common.height;
        if (area > bestArea) {
            best = monitor;
            bestArea = area;
        }
    }
    return best;
}

// The monitor's own work area, where the test set one.
Rect HeadlessPlatform::workArea(WindowId window) {
    const Rect monitor = monitorOf(window);
    // The monitor is found by value, so two equal monitor rects both resolve to the first one's
    // work area.
    const auto it = std::find(monitors_.begin(), monitors_.end(), monitor);
    const auto index = static_cast<std::size_t>(it - monitors_.begin());
    // An index past the end of workAreas_, or an empty entry, falls back to the whole monitor.
    return index < workAreas_.size() && !workAreas_[index].empty() ? workAreas_[index] : monitor;
}

void HeadlessPlatform::setWorkAreas(std::vector<Rect> areas) { workAreas_ = std::move(areas); }

// --- Scale ---

int HeadlessPlatform::dpi(WindowId) { return dpi_; }

void HeadlessPlatform::setDpi(int dpi) {
    // Setting the same dpi sends nothing.
    if (dpi == dpi_) return;
    dpi_ = dpi;
    if (!sink_) return;
    for (const WindowId id : windows())
        if (find(id)) sink_->onWindow({WindowEvent::Kind::DpiChanged, id});
}

void HeadlessPlatform::refusePointerWarps(bool refuse) { refuseWarps_ = refuse; }

// --- System colours ---

std::uint32_t HeadlessPlatform::systemColor(SystemColour colour) {
    const auto it = systemColours_.find(colour);
    // A colour the test has set wins; any other colour comes from the classic table.
    return it == systemColours_.end() ? classicSystemColour(colour) : it->second;
}

void HeadlessPlatform::setSystemColor(SystemColour colour, std::uint32_t rgb) { systemColours_[colour] = rgb; }

// --- Clipboard ---

bool HeadlessPlatform::setClipboardText(WindowId, const std::string& text) {
    // A refused write leaves the clipboard text unchanged and is counted apart from successful
    // writes.
    if (clipboardBusy_) {
        ++refusedClipboardWrites_;
        return false;
    }
    clipboard_ = text;
    ++clipboardWrites_;
    return true;
}

std::optional<std::string> HeadlessPlatform::readClipboardText(WindowId) {
    if (clipboardBusy_) return std::nullopt;
    return clipboard_;
}

// Another program's copy ignores the busy flag and is not counted as a write.
void HeadlessPlatform::putClipboardText(std::string text) { clipboard_ = std::move(text); }

void HeadlessPlatform::setClipboardBusy(bool busy) { clipboardBusy_ = busy; }
const std::string& HeadlessPlatform::clipboardText() const { return clipboard_; }
int HeadlessPlatform::clipboardWrites() const { return clipboardWrites_; }
int HeadlessPlatform::refusedClipboardWrites() const { return refusedClipboardWrites_; }

// --- Native dialogs ---

std::optional<bool> HeadlessPlatform::chooseColor(WindowId owner, std::uint32_t& colour, CustomColours& custom) {
    // Each call is recorded before it is answered, with the colour and custom colours as passed,
    // including calls that find no queued answer.
    colorCalls_.push_back({owner, colour, custom});
    if (colorAnswers_.empty()) return std::nullopt;
    const ColorAnswer answer = colorAnswers_.front();
    colorAnswers_.pop_front();
    // Cancel returns false and leaves both the colour and the custom colours untouched.
    if (!answer.chosen) return false;
    colour = *answer.chosen;
    // The custom colours are replaced only when the answer carries them.
    if (answer.customAfter) custom = *answer.customAfter;
    return true;
}

void HeadlessPlatform::queueColorAnswer(std::optional<std::uint32_t> chosen, std::optional<CustomColours> customAfter) {
    colorAnswers_.push_back({chosen, customAfter});
}

const std::vector<HeadlessPlatform::ColorDialogCall>& HeadlessPlatform::colorDialogCalls() const {
    return colorCalls_;
}

bool HeadlessPlatform::messageBox(WindowId owner, const std::string& text,
                                  const std::string& caption) {
    messageBoxes_.push_back({owner, text, caption});
    // The call is recorded either way. When the flag is false, the program is left to show its own
    // form.
    return nativeMessageBox_;
}

void HeadlessPlatform::setNativeMessageBox(bool native) { nativeMessageBox_ = native; }

void HeadlessPlatform::setAccessibilityListener(AccessibleEvents* events) { accessibleEvents_ = events; }
AccessibleTree* HeadlessPlatform::accessibleTree() const { return accessibleTree_; }

void HeadlessPlatform::endAccessibility() {
    // The sink hears of the end first. The tree taken by startAccessibility stays recorded.
    if (sink_) sink_->onAccessibilityEnded();
    accessibleEvents_ = nullptr;
}

AccessibleEvents* HeadlessPlatform::startAccessibility(AccessibleTree& tree) {
    // Without a listener the offer is declined and the tree is not recorded.
    if (!accessibleEvents_) return nullptr;
    accessibleTree_ = &tree;
    return accessibleEvents_;
}

const std::vector<HeadlessPlatform::MessageBoxCall>& HeadlessPlatform::messageBoxes() const {
    return messageBoxes_;
}

// --- Cursors ---

CursorId HeadlessPlatform::loadCursor(const std::string& resourceName) {
    // While failing, the arrow id 0 comes back instead of a loaded cursor.
    if (failCursorLoad_) return 0;
    return cursors_.load(
        resourceName,
        [this](const resources::Image& design) {
            // dpi_ is read when the cursor is loaded, so a cursor keeps the size of the dpi
            // current at that time.
            return Size{resources::cursorSizeAt(design.width, dpi_), resources::cursorSizeAt(design.height, dpi_)};
        },
        [](const resources::Image& sized) { return std::optional(sized); });
}

void HeadlessPlatform::setCursor(CursorId cursor) { cursor_ = cursor; }
void HeadlessPlatform::failCursorLoad(bool fail) { failCursorLoad_ = fail; }
CursorId HeadlessPlatform::currentCursor() const { return cursor_; }
std::size_t HeadlessPlatform::loadedCursorCount() const { return cursors_.size(); }

std::string HeadlessPlatform::cursorName(CursorId cursor) const { return cursors_.nameOf(cursor); }

const resources::Image* HeadlessPlatform::cursorImage(CursorId cursor) const { return cursors_.find(cursor); }

// --- Text and the executable ---

TextMetrics HeadlessPlatform::measureText(const FontSpec& font, const std::string& text) {
    // Text is measured and drawn by the FreeType text object, so results match across both calls.
    return text_.measure(font, text);
}

void HeadlessPlatform::drawText(Surface& surface, Rect clip, Point topLeft, const FontSpec& font,
                                const std::string& text, std::uint32_t rgb) {
    text_.draw(surface, clip, topLeft, font, text, rgb);
}

// Returns the default path until the test sets another one.
std::string HeadlessPlatform::executablePath() { return executablePath_; }
void HeadlessPlatform::setExecutablePath(std::string path) { executablePath_ = std::move(path); }
std::string HeadlessPlatform::lowerCase(const std::string& text) { return locale::lowerCase(text); }

}  // namespace platform
