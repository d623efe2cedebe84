/*
 * Checks that floorDiv rounds towards minus infinity and ceilDiv towards plus infinity for every
 * sign pair, exact quotients, zero and a 64-bit dividend. For example, -7 / 2 gives -4 and -3,
 * where plain C++ division would truncate to -3 for both.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/floor_div.hpp"

namespace platform {
namespace {

TEST(FloorDiv, RoundsTowardsMinusInfinityOnEitherSide) {
    const struct {
        int a, b, floor, ceil;
    } kCases[] = {
        {7, 2, 3, 4},   {-7, 2, -4, -3}, {7, -2, -4, -3}, {-7, -2, 3, 4},
        {6, 3, 2, 2},   {-6, 3, -2, -2}, {0, 5, 0, 0},    {-1, 4, -1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(floorDiv(c.a, c.b), c.floor);
        EXPECT_EQ(ceilDiv(c.a, c.b), c.ceil);
    }
    // Wide operands, as products of coordinates and pixel counts are.
    EXPECT_EQ(floorDiv<std::int64_t>(-5'000'000'001, 1'000'000'000), -6);
}

}  // namespace
}  // namespace platform
