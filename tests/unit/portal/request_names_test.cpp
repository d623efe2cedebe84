// The request path the portal will answer on, which the match is made for
// before the call, and the poll() waits made from sd-bus's absolute times.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/portal/request_names.hpp"

namespace {

using namespace platform::portal;

TEST(RequestNames, PathFollowsTheCallersUniqueNameAndToken) {
    EXPECT_EQ(requestPathOf(":1.42", "tintara1"), "/org/freedesktop/portal/desktop/request/1_42/tintara1");
    EXPECT_EQ(requestPathOf(":12.3456", "t_7"), "/org/freedesktop/portal/desktop/request/12_3456/t_7");
}

TEST(RequestNames, WaitsRoundUpAndNeverGoNegative) {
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
