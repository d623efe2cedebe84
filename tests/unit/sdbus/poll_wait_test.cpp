// The poll() waits made from sd-bus's absolute times.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/sdbus/sdbus.hpp"

namespace {

using platform::sdbus::millisecondsUntil;

TEST(PollWait, RoundsUpAndNeverGoesNegative) {
    constexpr std::uint64_t now = 5'000'000'000;
    struct Case {
        std::uint64_t deadline;
        int ms;
    };
    for (const Case& c : {
             Case{UINT64_MAX, -1},                 // sd-bus: nothing due
             Case{0, 0},                           // due at once
             Case{now - 1, 0},
             Case{now, 0},
             Case{now + 1, 1},                     // rounding down would spin the loop
             Case{now + 1000, 1},
             Case{now + 1001, 2},
             Case{now + 30'000'000, 30'000},
             Case{UINT64_MAX - 1, INT_MAX},
         }) {
        EXPECT_EQ(millisecondsUntil(c.deadline, now), c.ms) << c.deadline;
    }
}

}  // namespace
