/*
 * Maps each pixel of a read rectangle to an output index and a device pixel on that output.
 * outputAt finds the output holding a root point. deviceUnder scales a root offset into device
 * pixels with floor division. rootUnder goes back from a device pixel's centre to a root point.
 * devicePixelsOf anchors the block at the device pixel under the tip and steps in device pixels
 * from there, looking pixels up again through rootUnder and pixelAtRoot once they leave the tip's
 * output.
 */
#include "platform/screen_source/device_pixels.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/floor_div.hpp"

namespace platform {
namespace {

// The first match wins where outputs overlap. An output with a zero device size is skipped, which
// keeps the divisions by device size in rootUnder from dividing by zero.
int outputAt(Point p, const std::vector<OutputLayout>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].logical.contains(p) && outputs[i].device.width > 0 && outputs[i].device.height > 0) return static_cast<int>(i);
    return -1;
}

// The device pixel under root point p, which lies on output o.
Point deviceUnder(Point p, const OutputLayout& o) {
    // Example: an output with left 100, logical width 1000 and device width 2000, and p.x 103: (3
    // * 2000) / 1000 gives device x 6. The 64-bit products keep large coordinates from
    // overflowing.
    return {static_cast<int>(floorDiv<std::int64_t>(std::int64_t{p.x - o.logical.left} * o.device.width, o.logical.width)),
            static_cast<int>(floorDiv<std::int64_t>(std::int64_t{p.y - o.logical.top} * o.device.height, o.logical.height))};
}

// The root point under the centre of device pixel d of output o (d may lie beyond it).
Point rootUnder(Point d, const OutputLayout& o) {
    // On the same output, d.x 7 gives (15 * 1000) / 4000 = 3, so root x 103. Floor division keeps
    // a negative d, left of the output, rounding the right way.
    return {o.logical.left + static_cast<int>(floorDiv((2 * std::int64_t{d.x} + 1) * o.logical.width,
                                                       2 * std::int64_t{o.device.width})),
            o.logical.top + static_cast<int>(floorDiv((2 * std::int64_t{d.y} + 1) * o.logical.height,
                                                      2 * std::int64_t{o.device.height}))};
}

DevicePixel pixelAtRoot(Point p, const std::vector<OutputLayout>& outputs) {
    const int o = outputAt(p, outputs);
    return o < 0 ? DevicePixel{} : DevicePixel{o, deviceUnder(p, outputs[static_cast<std::size_t>(o)])};
}

}  // namespace

std::vector<DevicePixel> devicePixelsOf(Rect r, const std::vector<OutputLayout>& outputs) {
    std::vector<DevicePixel> pixels;
    if (r.empty()) return pixels;
    pixels.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    // The anchor is (1, 1), except on an axis where the read is one pixel long: there min(1, 0)
    // gives 0, so the tip is r's own corner.
    const Point anchor{std::min(1, r.width - 1), std::min(1, r.height - 1)};
    const Point tip{r.left + anchor.x, r.top + anchor.y};
    const int home = outputAt(tip, outputs);
    for (int j = 0; j < r.height; ++j) {
        for (int i = 0; i < r.width; ++i) {
            // When the tip lies on no output, there is no device grid to step along, and each root
            // pixel is looked up on its own.
            if (home < 0) {
                pixels.push_back(pixelAtRoot({r.left + i, r.top + j}, outputs));
                continue;
            }
            const OutputLayout& o = outputs[static_cast<std::size_t>(home)];
            const Point tipDevice = deviceUnder(tip, o);
            // Example: tip device (6, 6) with anchor (1, 1): the top-left pixel at i = 0, j = 0 is
            // (5, 5).
            const Point d{tipDevice.x + i - anchor.x, tipDevice.y + j - anchor.y};
            const bool inside = d.x >= 0 && d.y >= 0 && d.x < o.device.width && d.y < o.device.height;
            // A step past the home output's device edge goes back to the root point under that
            // pixel's centre. It is then read on whichever output holds that point, or on none,
            // which is -1.
            pixels.push_back(inside ? DevicePixel{home, d} : pixelAtRoot(rootUnder(d, o), outputs));
        }
    }
    return pixels;
}

}  // namespace platform
