// A form's surface paints into memory a backend lends it (a window's shared
// segment) and must neither lose what it showed nor share that memory with
// a copy when the lend begins and ends.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.hpp"

namespace {

using platform::Surface;

Surface twoByTwo() {
    Surface s;
    s.resize(2, 2);
    s.at(0, 0) = 0x112233;
    s.at(1, 1) = 0x445566;
    return s;
}

TEST(Surface, LentMemoryTakesWhatItHeldAndGivesItBackWhenTheLendEnds) {
    Surface s = twoByTwo();
    std::vector<std::uint32_t> lent(4, 0xDEAD);
    s.paintInto(lent.data());
    EXPECT_EQ(lent, (std::vector<std::uint32_t>{0x112233, 0, 0, 0x445566}));
    EXPECT_TRUE(s.pixels.empty());   // nothing of its own is kept beside it

    s.at(1, 0) = 0x778899;
    EXPECT_EQ(lent[1], 0x778899u);
    EXPECT_EQ(s.data(), lent.data());
    EXPECT_EQ(s.held(), 4u);

    s.paintInto(nullptr);
    lent.assign(4, 0);
    EXPECT_FALSE(s.lent());
    EXPECT_EQ(s.pixels, (std::vector<std::uint32_t>{0x112233, 0x778899, 0, 0x445566}));
}

TEST(Surface, ACopyOwnsItsPixelsAndAResizeEndsTheLend) {
    Surface s = twoByTwo();
    std::vector<std::uint32_t> lent(4);
    s.paintInto(lent.data());

    const Surface copy = s;
    s.at(0, 0) = 0;
    EXPECT_FALSE(copy.lent());
    EXPECT_EQ(copy.at(0, 0), 0x112233u);

    s.resize(3, 1);
    s.at(2, 0) = 0x1;
    EXPECT_FALSE(s.lent());
    EXPECT_EQ(lent[2], 0u);
    EXPECT_EQ(s.pixels, (std::vector<std::uint32_t>{0, 0, 0x1}));
}

}  // namespace
