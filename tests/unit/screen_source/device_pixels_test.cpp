// Where a screen read lies on outputs whose pixels are finer than the root's.
#include "platform/screen_source/device_pixels.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace platform {

void PrintTo(const DevicePixel& p, std::ostream* out) { *out << p.output << ":(" << p.at.x << "," << p.at.y << ")"; }

namespace {

std::vector<DevicePixel> row(std::initializer_list<DevicePixel> pixels) { return pixels; }

TEST(DevicePixels, ScaleOneIsTheRootPixelAtItsPlace) {
    const std::vector<OutputLayout> one{{{0, 0, 1280, 1024}, {1280, 1024}}};
    EXPECT_EQ(devicePixelsOf({99, 49, 3, 1}, one), row({{0, {99, 49}}, {0, {100, 49}}, {0, {101, 49}}}));
    // Beyond the output's edges, on no output.
    EXPECT_EQ(devicePixelsOf({-1, -1, 2, 2}, one), row({{-1, {}}, {-1, {}}, {-1, {}}, {0, {0, 0}}}));
    EXPECT_EQ(devicePixelsOf({1278, 0, 3, 1}, one), row({{0, {1278, 0}}, {0, {1279, 0}}, {-1, {}}}));
}

// The tip (second column and row) is the top-left device pixel of its root
// pixel; the block steps in device pixels from there.
TEST(DevicePixels, AtScaleTwoTheTipKeepsItsPlaceAndTheBlockIsInDevicePixels) {
    const std::vector<OutputLayout> two{{{0, 0, 640, 512}, {1280, 1024}}};
    EXPECT_EQ(devicePixelsOf({99, 49, 4, 1}, two),
              row({{0, {199, 98}}, {0, {200, 98}}, {0, {201, 98}}, {0, {202, 98}}}));
    const std::vector<DevicePixel> block = devicePixelsOf({9, 19, 6, 6}, two);
    ASSERT_EQ(block.size(), 36u);
    EXPECT_EQ(block[0], (DevicePixel{0, {19, 39}}));
    EXPECT_EQ(block[7], (DevicePixel{0, {20, 40}}));
    EXPECT_EQ(block[35], (DevicePixel{0, {24, 44}}));
    // A fractional scale of 1.5.
    const std::vector<OutputLayout> oneAndHalf{{{0, 0, 800, 600}, {1200, 900}}};
    EXPECT_EQ(devicePixelsOf({9, 9, 3, 1}, oneAndHalf), row({{0, {14, 13}}, {0, {15, 13}}, {0, {16, 13}}}));
}

TEST(DevicePixels, TheBlockReachesOntoTheNeighbouringOutput) {
    // Two outputs side by side at scale 1, then a scale-2 one left of a scale-1 one.
    const std::vector<OutputLayout> pair{{{0, 0, 100, 100}, {100, 100}}, {{100, 0, 200, 100}, {200, 100}}};
    EXPECT_EQ(devicePixelsOf({98, 5, 4, 1}, pair), row({{0, {98, 5}}, {0, {99, 5}}, {1, {0, 5}}, {1, {1, 5}}}));
    const std::vector<OutputLayout> mixed{{{0, 0, 100, 100}, {200, 200}}, {{100, 0, 100, 100}, {100, 100}}};
    EXPECT_EQ(devicePixelsOf({98, 5, 4, 1}, mixed),
              row({{0, {197, 10}}, {0, {198, 10}}, {0, {199, 10}}, {1, {0, 5}}}));
    // The tip on no output: each pixel where its root point lies.
    EXPECT_EQ(devicePixelsOf({99, 99, 2, 2}, pair), row({{0, {99, 99}}, {1, {0, 99}}, {-1, {}}, {-1, {}}}));
}

}  // namespace
}  // namespace platform
