/*
 * Fills out with the device pixels of a logical block r, taken from the streams' newest frames.
 * When one stream holds all of r and its frame has the same size as its logical rectangle, the
 * block's rows are copied straight from that frame. Otherwise every stream is turned into an
 * OutputLayout, devicePixelsOf says which output and which frame position each pixel of r comes
 * from, and each pixel is read from there. Pixels on no output, or outside their frame, read
 * black.
 */
#include "platform/portal/cast_frames.hpp"

#include <algorithm>
#include <cstddef>

namespace platform::portal {
namespace {

// Edges may meet: for outer {0,0,1920,1080}, r {1910,0,10,10} is held because 1910 + 10 <= 1920.
bool contains(Rect outer, Rect r) {
    return r.left >= outer.left && r.top >= outer.top && r.left + r.width <= outer.left + outer.width &&
           r.top + r.height <= outer.top + outer.height;
}

// The stream whose frame holds all of r at scale 1, where the block is rows of the frame; -1: none.
int unscaledStreamHolding(const std::vector<CastStream>& streams, const std::vector<CastFrame>& frames, Rect r) {
    // Stopping at frames.size() means a stream without a frame entry is never picked.
    for (std::size_t i = 0; i < streams.size() && i < frames.size(); ++i) {
        const Rect& logical = streams[i].logical;
        // Equal sizes mean scale 1. A 1920x1080 output whose frame is 3840x2160 fails here and
        // takes the mapped path.
        if (contains(logical, r) && frames[i].size == Size{logical.width, logical.height})
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// The eyedropper reads ten times a second: a block on one unscaled output is
// copied row by row, without mapping each pixel.
void sampleFrames(const std::vector<CastStream>& streams, const std::vector<CastFrame>& frames, Rect r,
                  std::uint32_t* out) {
    if (const int held = unscaledStreamHolding(streams, frames, r); held >= 0) {
        const CastFrame& frame = frames[static_cast<std::size_t>(held)];
        const Rect& logical = streams[static_cast<std::size_t>(held)].logical;
        const auto width = static_cast<std::size_t>(frame.size.width);
        for (int y = 0; y < r.height; ++y) {
            // For r at (110,50) on a stream at logical (100,0) with width 1920, row 0 starts at
            // 50*1920 + 10.
            const auto row = frame.pixels.begin() +
                             static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r.top - logical.top + y) * width +
                                                         static_cast<std::size_t>(r.left - logical.left));
            std::copy(row, row + r.width, out + static_cast<std::ptrdiff_t>(y) * r.width);
        }
        return;
    }
    std::vector<OutputLayout> outputs;
    for (std::size_t i = 0; i < streams.size(); ++i)
        outputs.push_back({streams[i].logical, i < frames.size() ? frames[i].size : Size{}});
    const std::vector<DevicePixel> pixels = devicePixelsOf(r, outputs);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const DevicePixel& p = pixels[i];
        // Black first, so each pixel skipped below stays 0.
        out[i] = 0;
        if (p.output < 0) continue;
        const CastFrame& frame = frames[static_cast<std::size_t>(p.output)];
        if (p.at.x < 0 || p.at.y < 0 || p.at.x >= frame.size.width || p.at.y >= frame.size.height) continue;
        out[i] = frame.pixels[static_cast<std::size_t>(p.at.y) * static_cast<std::size_t>(frame.size.width) +
                              static_cast<std::size_t>(p.at.x)];
    }
}

}  // namespace platform::portal
