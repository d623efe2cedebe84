// The seam's rectangle arithmetic, which clipping, dirty rectangles and screen
// reads on every backend rely on.
#include <gtest/gtest.h>

#include "platform/platform.hpp"

namespace {

using platform::Rect;

TEST(Rect, IntersectionIsTheCommonPartOrEmpty) {
    struct Case {
        Rect a, b, common;
    };
    for (const Case& c : {
             Case{{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
             Case{{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
             Case{{-5, -5, 10, 10}, {0, 0, 100, 100}, {0, 0, 5, 5}},
             Case{{0, 0, 10, 10}, {10, 0, 5, 5}, {}},     // touching edges share nothing
             Case{{0, 0, 10, 10}, {3, 20, 5, 5}, {}},     // apart in one direction only
             Case{{0, 0, 10, 10}, {4, 4, 0, 3}, {}},      // an empty one inside
             Case{{0, 0, 10, 10}, {4, 4, -2, -2}, {}},
         }) {
        EXPECT_EQ(c.a.intersection(c.b), c.common);
        EXPECT_EQ(c.b.intersection(c.a), c.common);
        EXPECT_EQ(c.a.overlaps(c.b), !c.common.empty());
    }
}

TEST(Rect, UnionHoldsBothAndIgnoresEmptyOnes) {
    struct Case {
        Rect a, b, united;
    };
    for (const Case& c : {
             Case{{0, 0, 10, 10}, {20, 5, 5, 10}, {0, 0, 25, 15}},
             Case{{-4, 2, 2, 2}, {0, 0, 1, 1}, {-4, 0, 5, 4}},
             Case{{0, 0, 10, 10}, {50, 50, 0, 0}, {0, 0, 10, 10}},
             Case{{50, 50, 0, 7}, {1, 1, 2, 2}, {1, 1, 2, 2}},
         }) {
        EXPECT_EQ(c.a.united(c.b), c.united);
        EXPECT_EQ(c.b.united(c.a), c.united);
    }
}

}  // namespace
