// The request path the portal will answer on, which the match is made for
// before the call.
#include <gtest/gtest.h>

#include "platform/portal/request_names.hpp"

namespace {

using namespace platform::portal;

TEST(RequestNames, PathFollowsTheCallersUniqueNameAndToken) {
    EXPECT_EQ(requestPathOf(":1.42", "tintara1"), "/org/freedesktop/portal/desktop/request/1_42/tintara1");
    EXPECT_EQ(requestPathOf(":12.3456", "t_7"), "/org/freedesktop/portal/desktop/request/12_3456/t_7");
}

}  // namespace
