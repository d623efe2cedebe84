// The scale of a form: how many device pixels one unit is. Layouts, handlers
// and controls speak 96-dpi units; a form's surface, the screen and the
// pointer are in device pixels. A scale is one of 1, 1.25, 1.5, 1.75, 2, 2.5
// and 3, kept as a whole number of quarters so that every conversion is exact
// integer arithmetic.
//
// Units map to device pixels edge by edge: the edge at unit u (counted from
// the form's client origin) lies at device pixel round(u * scale), halves
// rounded up. Rounding the edges, never the sizes, gives neighbours that share
// an edge in units the same device edge, so at a fractional scale nothing
// overlaps and nothing leaves a gap; a unit is then 1 or 2 pixels wide.
#pragma once

#include <array>

#include "platform/floor_div.hpp"
#include "platform/platform.hpp"

namespace vcl {

class Scale {
public:
    constexpr Scale() = default;

    // The supported scale nearest to dpi / 96 (the smaller one between two);
    // never below 1.
    static constexpr Scale fromDpi(int dpi) {
        int best = kQuarters.front();
        for (const int q : kQuarters)
            if (distance(q, dpi) < distance(best, dpi)) best = q;
        return Scale(best);
    }

    constexpr int quarters() const { return quarters_; }
    constexpr int dpi() const { return quarters_ * kDpiPerQuarter; }
    constexpr bool isOne() const { return quarters_ == 4; }

    // The device edge of the unit edge u.
    constexpr int toDevice(int u) const { return platform::floorDiv(u * quarters_ + 2, 4); }
    // The unit that holds device pixel d: the last unit whose edge is at or before it.
    constexpr int toUnits(int d) const { return platform::floorDiv(4 * d + 1, quarters_); }
    constexpr platform::Point toDevice(platform::Point u) const { return {toDevice(u.x), toDevice(u.y)}; }
    constexpr platform::Point toUnits(platform::Point d) const { return {toUnits(d.x), toUnits(d.y)}; }
    // The device rectangle between the device edges of r's unit edges.
    constexpr platform::Rect toDevice(platform::Rect r) const {
        const int left = toDevice(r.left);
        const int top = toDevice(r.top);
        return {left, top, toDevice(r.left + r.width) - left, toDevice(r.top + r.height) - top};
    }
    // A length of device pixels in units, rounded up: what a text of that
    // width needs so that nothing of it is cut off.
    constexpr int unitsCovering(int devicePixels) const { return platform::ceilDiv(4 * devicePixels, quarters_); }
    // A length in pixels of its own (a font's height, a cursor's size), rounded.
    constexpr int pixelsOf(int units) const { return toDevice(units); }

    // How thick a one-unit edge is: round(scale), so that every frame and
    // bevel line of a form is equally thick.
    constexpr int edgePixels() const { return (quarters_ + 2) / 4; }

    friend constexpr bool operator==(Scale, Scale) = default;

private:
    static constexpr int kDpiPerQuarter = 24;
    static constexpr std::array<int, 7> kQuarters = {4, 5, 6, 7, 8, 10, 12};

    constexpr explicit Scale(int quarters) : quarters_(quarters) {}
    static constexpr int distance(int quarters, int dpi) {
        const int d = quarters * kDpiPerQuarter - dpi;
        return d < 0 ? -d : d;
    }

    int quarters_ = 4;
};

}  // namespace vcl
