// Where a screencopy copy finds a read's device pixels, against a model of how
// wlroots compositors copy: a region is multiplied by the scale, rounded down
// (sway 1.7, checked on it) or with its edges rounded to the nearest (later
// wlroots); a whole output is its buffer, the picture before the output's
// transform. Every device pixel must come from its own place in the
// compositor's buffer, at scales 1, 2 and fractional ones, for all eight
// transforms and both roundings.
#include "platform/wayland/capture_geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform::wayland {
namespace {

enum class Rounding { Down, EdgesToNearest };

// A box in a picture of size `within` turned by wl_output.transform into the
// buffer's orientation, as sway 1.7 renders an output.
Rect turned(Rect b, Size within, int transform) {
    const int w = within.width, h = within.height;
    switch (transform) {
        case 1: return {b.top, w - b.left - b.width, b.height, b.width};
        case 2: return {w - b.left - b.width, h - b.top - b.height, b.width, b.height};
        case 3: return {h - b.top - b.height, b.left, b.height, b.width};
        case 4: return {w - b.left - b.width, b.top, b.width, b.height};
        case 5: return {b.top, b.left, b.height, b.width};
        case 6: return {b.left, h - b.top - b.height, b.width, b.height};
        case 7: return {h - b.top - b.height, w - b.left - b.width, b.height, b.width};
        default: return b;
    }
}

struct FakeOutput {
    Size mode{1280, 1024};
    float scale = 1;   // as the compositor holds it
    int transform = 0;
    Rounding rounding = Rounding::Down;

    bool quarterTurn() const { return transform % 2 == 1; }
    Size device() const { return quarterTurn() ? Size{mode.height, mode.width} : mode; }
    // As sway reports it: the device size divided by the scale, rounded down.
    OutputGeometry geometry() const {
        const Size d = device();
        return {{0, 0, static_cast<int>(static_cast<float>(d.width) / scale),
                 static_cast<int>(static_cast<float>(d.height) / scale)},
                mode,
                transform};
    }

    // The part of the buffer a copy holds.
    Rect copied(const CapturePlan& plan) const {
        if (plan.wholeOutput) return {0, 0, mode.width, mode.height};
        const Rect r = plan.region;
        const auto down = [&](int v) { return static_cast<int>(static_cast<float>(v) * scale); };
        const auto nearest = [&](int v) { return static_cast<int>(std::lround(static_cast<float>(v) * scale)); };
        const Rect box = rounding == Rounding::Down
                             ? Rect{down(r.left), down(r.top), down(r.width), down(r.height)}
                             : Rect{nearest(r.left), nearest(r.top), nearest(r.right()) - nearest(r.left),
                                    nearest(r.bottom()) - nearest(r.top)};
        return box.intersection({0, 0, mode.width, mode.height});
    }

    // Where device pixel d (layout orientation) lies in the compositor's whole buffer.
    Point place(Point d) const {
        const Rect p = turned({d.x, d.y, 1, 1}, device(), transform);
        return {p.left, p.top};
    }
};

std::string describe(const FakeOutput& o, Rect box) {
    return "scale " + std::to_string(o.scale) + " transform " + std::to_string(o.transform) +
           (o.rounding == Rounding::Down ? " rounding down" : " rounding to nearest") + ", box at " +
           std::to_string(box.left) + "," + std::to_string(box.top);
}

// Copies box through the fake output and checks every pixel's place in the copy.
void expectEveryPixelFound(const FakeOutput& o, Rect box) {
    const OutputGeometry geometry = o.geometry();
    const CapturePlan plan = planCapture(geometry, box);
    const Rect output{0, 0, geometry.logical.width, geometry.logical.height};
    ASSERT_EQ(plan.region, plan.region.intersection(output)) << describe(o, box) << ": region leaves the output";
    // Compositors disagree on where a region of a turned or flipped output lies.
    ASSERT_EQ(o.transform != 0, plan.wholeOutput) << describe(o, box);
    const Rect copy = o.copied(plan);
    for (int y = box.top; y < box.bottom(); ++y)
        for (int x = box.left; x < box.right(); ++x) {
            const Point found = bufferPixelOf(plan, {x, y}, {copy.width, copy.height});
            const Point place = o.place({x, y});
            if (copy.contains(place)) {
                ASSERT_EQ((Point{place.x - copy.left, place.y - copy.top}), found)
                    << describe(o, box) << ", device pixel " << x << "," << y;
                continue;
            }
            // Only the buffer's last column or row may be out of every region (rounding down).
            ASSERT_TRUE(place.x == o.mode.width - 1 || place.y == o.mode.height - 1)
                << describe(o, box) << ", device pixel " << x << "," << y << " is not in the copy";
            ASSERT_EQ((Point{std::min(place.x - copy.left, copy.width - 1), std::min(place.y - copy.top, copy.height - 1)}),
                      found)
                << describe(o, box) << ": a pixel out of the copy reads as its neighbour";
        }
}

TEST(CaptureGeometry, EveryDevicePixelComesFromItsPlaceInTheCompositorsBuffer) {
    const float scales[] = {1.0f, 2.0f, 1.5f, 1.25f, 1.75f, 1.333333f};
    for (const float scale : scales)
        for (int transform = 0; transform < 8; ++transform)
            for (const Rounding rounding : {Rounding::Down, Rounding::EdgesToNearest}) {
                const FakeOutput o{{1280, 1024}, scale, transform, rounding};
                const Size d = o.device();
                // Corners, odd and even origins, and the far edges where rounding loses a pixel.
                const Rect boxes[] = {{0, 0, 6, 6},        {1, 1, 6, 6},           {450, 451, 6, 6},
                                      {601, 603, 6, 6},    {d.width - 6, d.height - 6, 6, 6},
                                      {d.width - 1, 0, 1, 1}, {0, d.height - 3, 3, 3}, {333, 7, 1, 6}};
                for (const Rect& box : boxes) expectEveryPixelFound(o, box);
            }
}

// At integer scales the region is exactly the logical pixels the box shows.
TEST(CaptureGeometry, IntegerScalesAskForTheSmallestRegion) {
    const FakeOutput one{{1280, 1024}, 1.0f, 0, Rounding::Down};
    EXPECT_EQ((Rect{99, 99, 6, 6}), planCapture(one.geometry(), {99, 99, 6, 6}).region);
    const FakeOutput two{{1280, 1024}, 2.0f, 0, Rounding::Down};
    EXPECT_EQ((Rect{99, 99, 4, 4}), planCapture(two.geometry(), {199, 199, 6, 6}).region);
    EXPECT_EQ((Rect{100, 100, 3, 3}), planCapture(two.geometry(), {200, 200, 6, 6}).region);
}

TEST(CaptureGeometry, OutputsTheNumbersOfWhichMakeNoOutputAreNotUsed) {
    const OutputGeometry good{{0, 0, 853, 682}, {1280, 1024}, 0};
    EXPECT_TRUE(usable(good));
    const struct {
        OutputGeometry geometry;
        const char* why;
    } bad[] = {
        {{{0, 0, 0, 682}, {1280, 1024}, 0}, "no logical width"},
        {{{0, 0, 853, -1}, {1280, 1024}, 0}, "negative logical height"},
        {{{0, 0, 853, 682}, {0, 1024}, 0}, "no mode"},
        {{{0, 0, 853, 682}, {1 << 20, 1024}, 0}, "a mode no output has"},
        {{{0x7FFFFF00, 0, 853, 682}, {1280, 1024}, 0}, "a position whose far edge overflows"},
        {{{0, 0, 853, 682}, {1280, 1024}, 8}, "no transform"},
        {{{0, 0, 853, 682}, {1280, 1024}, -1}, "no transform"},
    };
    for (const auto& b : bad) EXPECT_FALSE(usable(b.geometry)) << b.why;
}

}  // namespace
}  // namespace platform::wayland
