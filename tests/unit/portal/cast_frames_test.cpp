// Reads of the ScreenCast streams' newest frames in root coordinates: each
// stream's output where the portal placed it, scaled frames read in device
// pixels, a block across two outputs, and black where no frame came yet.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/portal/cast_frames.hpp"

namespace {

using platform::Rect;
using platform::Size;
using platform::portal::CastFrame;
using platform::portal::CastStream;
using platform::portal::sampleFrames;

// A frame whose pixel at (x, y) is 0xSSXXYY: S names the stream.
CastFrame frameOf(std::uint32_t stream, Size size) {
    CastFrame frame{size, {}};
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            frame.pixels.push_back(stream << 16 | static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y));
    return frame;
}

std::vector<std::uint32_t> read(const std::vector<CastStream>& streams, const std::vector<CastFrame>& frames, Rect r) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(r.width * r.height), 0xDEADBEEF);
    sampleFrames(streams, frames, r, out.data());
    return out;
}

TEST(CastFrames, EachStreamShowsItsOutputInDevicePixels) {
    // Left: 100x100 at scale 1; right: 50x50 logical at (100, 0), its frame 100x100 (scale 2).
    const std::vector<CastStream> streams{{37, {0, 0, 100, 100}}, {38, {100, 0, 50, 50}}};
    const std::vector<CastFrame> frames{frameOf(1, {100, 100}), frameOf(2, {100, 100})};
    const struct {
        const char* what;
        Rect r;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"scale 1", {9, 19, 3, 1}, {0x010913, 0x010A13, 0x010B13}},
        {"scale 1, rows of the frame", {9, 19, 2, 2}, {0x010913, 0x010A13, 0x010914, 0x010A14}},
        {"scale 1, at the frame's far corner", {98, 98, 2, 2}, {0x016262, 0x016362, 0x016263, 0x016363}},
        {"scale 2: the tip's device pixel and its neighbours", {109, 19, 3, 1}, {0x021326, 0x021426, 0x021526}},
        {"a block across the outputs' edge", {98, 10, 3, 1}, {0x01620A, 0x01630A, 0x020014}},
        {"off every output reads black", {160, 70, 2, 1}, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, read(streams, frames, c.r)) << c.what;
}

TEST(CastFrames, StreamWithoutFrameReadsBlack) {
    const std::vector<CastStream> streams{{37, {0, 0, 100, 100}}, {38, {100, 0, 100, 100}}};
    const std::vector<CastFrame> frames{frameOf(1, {100, 100}), {}};
    EXPECT_EQ((std::vector<std::uint32_t>{0x016204, 0x016304, 0}), read(streams, frames, {98, 4, 3, 1}));
}

}  // namespace
