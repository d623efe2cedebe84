// Headless backend: the stacking order of the program's windows and the
// composited screen that readScreen returns and the pointer hits.
#include <algorithm>
#include <cstdint>

#include "platform/floor_div.hpp"
#include "platform/headless/headless.hpp"

namespace platform {

namespace {

struct Span {
    int from = 0;   // first pixel
    int to = 0;     // one past the last
};

const std::uint32_t* pixelAddress(const Surface& surface, int x, int y) {
    return surface.data() + static_cast<std::size_t>(y) * surface.width + x;
}

// The pixels of one row inside an even-odd polygon: a pixel belongs when its
// centre does, so right and bottom edges are exclusive. Coordinates are
// doubled so that the centre (odd) never lies on a vertex's row (even), and
// crossings stay exact fractions.
std::vector<Span> polygonRow(const std::vector<Point>& polygon, int row) {
    struct Crossing {
        std::int64_t num;   // doubled x = num / den
        std::int64_t den;   // > 0
    };
    std::vector<Crossing> crossings;
    const std::int64_t py = 2 * std::int64_t{row} + 1;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % polygon.size()];
        const std::int64_t ax = 2 * std::int64_t{a.x}, ay = 2 * std::int64_t{a.y};
        const std::int64_t bx = 2 * std::int64_t{b.x}, by = 2 * std::int64_t{b.y};
        if ((ay < py) == (by < py)) continue;
        const std::int64_t dy = by - ay;
        const std::int64_t num = ax * dy + (py - ay) * (bx - ax);
        crossings.push_back(dy > 0 ? Crossing{num, dy} : Crossing{-num, -dy});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.num * r.den < r.num * l.den; });
    std::vector<Span> spans;
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // Pixel x is inside when first <= 2x + 1 < second.
        const Crossing first = crossings[i];
        const Crossing second = crossings[i + 1];
        const auto from = static_cast<int>(ceilDiv(first.num - first.den, 2 * first.den));
        const auto to = static_cast<int>(ceilDiv(second.num - second.den, 2 * second.den));
        if (from < to) spans.push_back({from, to});
    }
    return spans;
}

// The row's pixels of a window, in window coordinates.
std::vector<Span> windowRow(const std::vector<Point>& region, int width, int row) {
    if (region.empty()) return {{0, width}};
    return polygonRow(region, row);
}

bool regionContains(const std::vector<Point>& region, Point windowPoint) {
    if (region.empty()) return true;
    const std::vector<Span> spans = polygonRow(region, windowPoint.y);
    return std::any_of(spans.begin(), spans.end(), [&](const Span& s) {
        return windowPoint.x >= s.from && windowPoint.x < s.to;
    });
}

// The columns of a screen row that some monitor shows, sorted and merged.
std::vector<Span> screenRow(const std::vector<Rect>& monitors, Rect desktop, int y) {
    std::vector<Span> spans;
    if (y < desktop.top || y >= desktop.bottom()) return spans;
    for (const Rect& m : monitors)
        if (y >= m.top && y < m.bottom())
            spans.push_back({std::max(m.left, desktop.left), std::min(m.right(), desktop.right())});
    std::sort(spans.begin(), spans.end(),
              [](const Span& l, const Span& r) { return l.from < r.from; });
    std::vector<Span> merged;
    for (const Span& s : spans) {
        if (s.from >= s.to) continue;
        if (!merged.empty() && s.from <= merged.back().to)
            merged.back().to = std::max(merged.back().to, s.to);
        else
            merged.push_back(s);
    }
    return merged;
}

// The row's wallpaper where a monitor shows it, black elsewhere.
void paintWallpaperRow(const Surface& wallpaper, Rect desktop, const std::vector<Span>& shown,
                       Rect r, int y, std::uint32_t* out) {
    std::fill(out, out + r.width, 0u);
    for (const Span& span : shown) {
        const int from = std::max(span.from, r.left);
        const int to = std::min(span.to, r.right());
        if (from >= to) continue;
        const std::uint32_t* source = pixelAddress(wallpaper, from - desktop.left, y - desktop.top);
        std::copy(source, source + (to - from), out + (from - r.left));
    }
}

void blackenOffScreen(const std::vector<Span>& shown, Rect r, std::uint32_t* out) {
    int x = r.left;
    for (const Span& span : shown) {
        if (span.from > x)
            std::fill(out + (x - r.left), out + (std::min(span.from, r.right()) - r.left), 0u);
        x = std::max(x, span.to);
        if (x >= r.right()) return;
    }
    std::fill(out + (x - r.left), out + r.width, 0u);
}

}  // namespace

// The owner counts only while it lives; owners are always created first,
// so ownership can never form a cycle.
WindowId HeadlessPlatform::ownerOf(WindowId window) const {
    const Window* owned = find(window);
    if (!owned) return 0;
    const WindowId owner = owned->state.spec.owner;
    return owner != 0 && owner < window && find(owner) ? owner : 0;
}

// Raises the window and its owners, so the whole family comes to the top.
void HeadlessPlatform::raise(WindowId window) {
    std::vector<WindowId> chain;
    for (WindowId w = window; w != 0; w = ownerOf(w)) chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) find(*it)->raisedAt = ++raiseCount_;
}

// Bottom to top: unowned windows by band and raise order, each followed by
// the windows it owns.
void HeadlessPlatform::appendStack(WindowId parent, std::vector<WindowId>& order) const {
    std::vector<WindowId> children;
    for (const auto& [id, window] : windows_)
        if (ownerOf(id) == parent) children.push_back(id);
    std::sort(children.begin(), children.end(), [&](WindowId a, WindowId b) {
        const Window& wa = *find(a);
        const Window& wb = *find(b);
        if (parent == 0 && wa.state.topmost != wb.state.topmost) return wb.state.topmost;
        return wa.raisedAt < wb.raisedAt;
    });
    for (const WindowId child : children) {
        order.push_back(child);
        appendStack(child, order);
    }
}

std::vector<WindowId> HeadlessPlatform::visibleBottomUp() const {
    std::vector<WindowId> order;
    appendStack(0, order);
    std::erase_if(order, [&](WindowId id) { return !find(id)->state.visible; });
    return order;
}

Rect HeadlessPlatform::outerRect(const WindowState& state) const {
    const Insets insets = frameInsetsOf(state.spec.kind);
    return {state.outerTopLeft.x, state.outerTopLeft.y,
            insets.left + state.clientSize.width + insets.right,
            insets.top + state.clientSize.height + insets.bottom};
}

WindowId HeadlessPlatform::topmostWindowAt(Point screen) const {
    const std::vector<WindowId> bottomUp = visibleBottomUp();
    for (auto it = bottomUp.rbegin(); it != bottomUp.rend(); ++it) {
        const WindowState& state = find(*it)->state;
        const Rect outer = outerRect(state);
        if (state.spec.kind == WindowKind::Tooltip || !outer.contains(screen)) continue;
        if (regionContains(state.region, {screen.x - outer.left, screen.y - outer.top})) return *it;
    }
    return 0;
}

WindowId HeadlessPlatform::windowAt(Point screen) const {
    const WindowId id = topmostWindowAt(screen);
    if (id == 0) return 0;
    const WindowState& state = find(id)->state;
    const Insets insets = frameInsetsOf(state.spec.kind);
    const Rect client{state.outerTopLeft.x + insets.left, state.outerTopLeft.y + insets.top,
                      state.clientSize.width, state.clientSize.height};
    return state.enabled && client.contains(screen) ? id : 0;
}

// Paints one screen row of a window over what lies below it; out holds the
// row's pixels of the area r.
void HeadlessPlatform::paintWindowRow(const WindowState& state, Rect r, int y,
                                      std::uint32_t* out) const {
    const Rect outer = outerRect(state);
    const Insets insets = frameInsetsOf(state.spec.kind);
    const int clientLeft = outer.left + insets.left;
    const int clientRight = clientLeft + state.clientSize.width;
    const int clientRow = y - outer.top - insets.top;
    const bool rowHasClient = clientRow >= 0 && clientRow < state.clientSize.height;
    for (const Span& span : windowRow(state.region, outer.width, y - outer.top)) {
        const int from = std::max({outer.left + span.from, outer.left, r.left});
        const int to = std::min({outer.left + span.to, outer.right(), r.right()});
        for (int x = from; x < to;) {
            if (rowHasClient && x >= clientLeft && x < clientRight) {
                const int end = std::min(to, clientRight);
                const std::uint32_t* source =
                    pixelAddress(state.presented, x - clientLeft, clientRow);
                std::copy(source, source + (end - x), out + (x - r.left));
                x = end;
            } else {
                const int end = rowHasClient && x < clientLeft ? std::min(to, clientLeft) : to;
                std::fill(out + (x - r.left), out + (end - r.left), kFrameColour);
                x = end;
            }
        }
    }
}

// Row by row: wallpaper, then the windows from the bottom up, then black
// wherever no monitor shows the desktop (windows may hang off the screens).
void HeadlessPlatform::screenshotOf(Rect r, std::uint32_t* out) const {
    if (r.empty()) return;
    const std::vector<WindowId> bottomUp = visibleBottomUp();
    for (int y = r.top; y < r.bottom(); ++y) {
        std::uint32_t* row = out + static_cast<std::size_t>(y - r.top) * r.width;
        const std::vector<Span> shown = screenRow(monitors_, desktop_, y);
        paintWallpaperRow(wallpaper_, desktop_, shown, r, y, row);
        for (const WindowId id : bottomUp) {
            const WindowState& state = find(id)->state;
            const Rect outer = outerRect(state);
            if (y >= outer.top && y < outer.bottom()) paintWindowRow(state, r, y, row);
        }
        blackenOffScreen(shown, r, row);
    }
}

Platform::ScreenReach HeadlessPlatform::beginScreenReads() {
    if (!pictureOnRequest_) return ScreenReach::Whole;
    ++screenReadRequests_;
    screenAnswer_.reset();
    screenTrouble_ = {};
    return ScreenReach::Whole;
}

ScreenTrouble HeadlessPlatform::screenTrouble() { return screenTrouble_; }

// A refusal, and a question put to the user, are told once; after it there is
// no picture until the next request.
Platform::ScreenRead HeadlessPlatform::readScreen(Rect r, std::uint32_t* out) {
    const ScreenRead answer = screenAnswer_.value_or(ScreenRead::NoPicture);
    if (answer == ScreenRead::Denied || answer == ScreenRead::Failed || answer == ScreenRead::AwaitsUser)
        screenAnswer_ = ScreenRead::NoPicture;
    if (answer == ScreenRead::Done) screenshotOf(r, out);
    return answer;
}

}  // namespace platform
