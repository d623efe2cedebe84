// What reads say between a sampling's start and the portal's answer: nothing
// while it is due, the picture once it came, a refusal or failure once, and
// only the latest request's answer counting.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/portal/screenshot_state.hpp"

namespace {

using platform::Rect;
using platform::portal::Picture;
using platform::portal::ScreenshotState;
using Read = platform::Platform::ScreenRead;

constexpr Rect kRoot{0, 0, 4, 3};
constexpr Rect kTip{0, 0, 3, 3};   // the pixel read at the tip is the one at (1, 1)

Picture solid(std::uint32_t colour, int scale = 1) {
    return {{kRoot.width * scale, kRoot.height * scale},
            std::vector<std::uint32_t>(static_cast<std::size_t>(kRoot.width * kRoot.height * scale * scale), colour)};
}

class ScreenshotStateTest : public testing::Test {
protected:
    Read read() { return state.read(kTip, pixels.data()); }
    std::uint32_t tip() const { return pixels[4]; }

    ScreenshotState state;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(9, 0xDEAD);
};

TEST_F(ScreenshotStateTest, NothingIsReadBeforeAnAnswer) {
    EXPECT_EQ(read(), Read::NoPicture);
    const auto ticket = state.begin(kRoot);
    EXPECT_TRUE(state.awaits(ticket));
    EXPECT_EQ(read(), Read::NoPicture);
    EXPECT_EQ(read(), Read::NoPicture);
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(9, 0xDEAD));   // out is left alone
}

TEST_F(ScreenshotStateTest, ThePictureIsReadUntilTheNextSampling) {
    const auto ticket = state.begin(kRoot);
    state.arrived(ticket, solid(0xCC3366, 2));
    EXPECT_FALSE(state.awaits(ticket));
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(read(), Read::Done);
        EXPECT_EQ(tip(), 0xCC3366u);
    }
    state.begin(kRoot);
    EXPECT_EQ(read(), Read::NoPicture);   // the old picture is gone
}

TEST_F(ScreenshotStateTest, ARefusalOrFailureIsSaidOnce) {
    using Cause = platform::ScreenTrouble::Cause;
    struct Case {
        void (ScreenshotState::*end)(ScreenshotState::Ticket, platform::ScreenTrouble);
        Read said;
        platform::ScreenTrouble why;
    };
    for (const Case& c : {Case{&ScreenshotState::cancelled, Read::Denied, {Cause::RefusalKept, ""}},
                          Case{&ScreenshotState::failed, Read::Failed, {Cause::NoPicturesFolder, "/home/u/Pictures"}},
                          Case{&ScreenshotState::failed, Read::Failed, {}}}) {
        const auto ticket = state.begin(kRoot);
        (state.*c.end)(ticket, c.why);
        EXPECT_EQ(state.trouble(), c.why);
        EXPECT_EQ(read(), c.said);
        EXPECT_EQ(read(), Read::NoPicture);
        EXPECT_EQ(read(), Read::NoPicture);
        state.arrived(ticket, solid(0x123456));   // too late: that request has ended
        EXPECT_EQ(read(), Read::NoPicture);
    }
}

// The desktop asks the user: said once, and the answer still counts.
TEST_F(ScreenshotStateTest, AQuestionToTheUserIsSaidOnceAndTheAnswerStillCounts) {
    const auto ticket = state.begin(kRoot);
    state.asksUser(ticket);
    EXPECT_TRUE(state.asking(ticket));
    EXPECT_TRUE(state.awaits(ticket));
    EXPECT_EQ(read(), Read::AwaitsUser);
    EXPECT_EQ(read(), Read::NoPicture);
    state.arrived(ticket, solid(0x556677));
    EXPECT_EQ(read(), Read::Done);
    EXPECT_EQ(tip(), 0x556677u);
    state.asksUser(ticket);   // once answered, nobody is asked
    EXPECT_EQ(read(), Read::Done);
    state.begin(kRoot);
    EXPECT_EQ(read(), Read::NoPicture);
}

TEST_F(ScreenshotStateTest, ANewSamplingWhilePendingIgnoresTheOldAnswer) {
    const auto first = state.begin(kRoot);
    const auto second = state.begin(kRoot);
    EXPECT_FALSE(state.awaits(first));
    state.arrived(first, solid(0x111111));
    state.failed(first);
    EXPECT_EQ(read(), Read::NoPicture);
    state.arrived(second, solid(0x222222));
    EXPECT_EQ(read(), Read::Done);
    EXPECT_EQ(tip(), 0x222222u);
}

TEST_F(ScreenshotStateTest, AnAnswerAfterTheOneThatCountedChangesNothing) {
    const auto ticket = state.begin(kRoot);
    state.arrived(ticket, solid(0x333333));
    state.cancelled(ticket);
    state.arrived(ticket, solid(0x444444));
    EXPECT_EQ(read(), Read::Done);
    EXPECT_EQ(tip(), 0x333333u);
}

}  // namespace
