// Tests of the headless backend's virtual clock, timers and modal driver.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/headless/fixture.hpp"

namespace headless_test {
namespace {

// One fired timer: its name and the virtual time at which it ran. Defaulted equality lets whole
// vectors of ticks be compared.
struct Tick {
    std::string timer;
    std::uint32_t atMs;
    friend bool operator==(const Tick&, const Tick&) = default;
};

std::ostream& operator<<(std::ostream& out, const Tick& tick) {
    return out << tick.timer << "@" << tick.atMs;
}

class ClockTest : public ::testing::Test {
protected:
    // Starts a timer whose tick records its name and the clock's time. The callback captures this,
    // so it writes into the fixture's ticks and reads the fixture's platform.
    TimerId start(const std::string& name, unsigned intervalMs) {
        return platform.startTimer(intervalMs,
                                   [this, name] { ticks.push_back({name, platform.nowMs()}); });
    }

    HeadlessPlatform platform;
    std::vector<Tick> ticks;
};

// The virtual clock begins at 1000 ms and moves only through advance, by exactly the amount given.
TEST_F(ClockTest, StartsAtOneSecondAndAdvancesExactly) {
    EXPECT_EQ(platform.nowMs(), 1000u);
    platform.advance(0);
    EXPECT_EQ(platform.nowMs(), 1000u);
    platform.advance(1234);
    EXPECT_EQ(platform.nowMs(), 2234u);
}

// Deadlines decide first, and start order breaks ties. At 1250 slow precedes a's 1300 tick. At
// 1500 slow, a and b are all due, and slow fires first because it was started first.
TEST_F(ClockTest, DueTicksFireInDeadlineOrderThenStartOrder) {
    start("slow", 250);
    start("a", 100);
    start("b", 100);
    platform.advance(500);
    EXPECT_EQ(ticks, (std::vector<Tick>{{"a", 1100}, {"b", 1100}, {"a", 1200}, {"b", 1200},
                                        {"slow", 1250}, {"a", 1300}, {"b", 1300}, {"a", 1400},
                                        {"b", 1400}, {"slow", 1500}, {"a", 1500}, {"b", 1500}}));
    EXPECT_EQ(platform.nowMs(), 1500u);
}

// The first advance ends at 2000 with a tick at 2000. Twenty 50 ms steps then reach 3000 and give
// ten ticks, 2100 to 3000, with none lost or doubled by the short steps.
TEST_F(ClockTest, EveryTickFiresAcrossOneLongAdvanceOrManyShortOnes) {
    start("sample", 100);
    platform.advance(1000);
    EXPECT_EQ(ticks.size(), 10u);
    ticks.clear();
    for (int i = 0; i < 20; ++i) platform.advance(50);
    EXPECT_EQ(ticks.size(), 10u);
    EXPECT_EQ(ticks.front().atMs, 2100u);
}

TEST_F(ClockTest, TicksMayStartAndStopTimers) {
    TimerId self = 0;
    TimerId later = 0;
    int selfTicks = 0;
    // self's first tick at 1100 stops later, which is also due at 1100, and starts "started",
    // which then fires every 50 ms from 1150. self's second tick at 1200 stops self, so "started"
    // is the one timer left active.
    self = platform.startTimer(100, [&] {
        ++selfTicks;
        if (selfTicks == 1) {
            platform.stopTimer(later);   // due at the same moment, started later: never fires
            start("started", 50);
        }
        if (selfTicks == 2) platform.stopTimer(self);   // its own function is running
    });
    later = start("later", 100);
    platform.advance(300);
    EXPECT_EQ(selfTicks, 2);
    EXPECT_EQ(ticks, (std::vector<Tick>{{"started", 1150}, {"started", 1200}, {"started", 1250},
                                        {"started", 1300}}));
    EXPECT_EQ(platform.activeTimerCount(), 1u);
}

// An error box raised in a tick runs a modal loop whose driver advances the clock.
TEST_F(ClockTest, AdvanceInsideATickNeverTurnsTheClockBack) {
    // The first tick at 1100 advances the clock to 2100 from inside itself. other fires at 1300,
    // 1600 and 1900 during that nested advance. The outer advance, aimed at 1200, finds the clock
    // already past that point and leaves it at 2100. The nested flag keeps later ticks of this
    // timer from advancing again.
    bool nested = false;
    platform.startTimer(100, [&] {
        if (nested) return;
        nested = true;
        platform.advance(1000);
    });
    start("other", 300);
    platform.advance(200);
    EXPECT_EQ(platform.nowMs(), 2100u);
    EXPECT_EQ(ticks.size(), 3u);   // 1300, 1600, 1900 inside the nested advance
    platform.advance(100);
    EXPECT_EQ(platform.nowMs(), 2200u);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(ClockTest, RefusedTimersAreZeroAndNeverFire) {
    platform.refuseTimers(true);
    EXPECT_EQ(start("refused", 100), 0u);
    EXPECT_EQ(platform.activeTimerCount(), 0u);
    platform.advance(1000);
    EXPECT_TRUE(ticks.empty());

    platform.refuseTimers(false);
    EXPECT_NE(start("granted", 100), 0u);
    EXPECT_EQ(platform.activeTimerCount(), 1u);
}

// An interval of 0 gives ten ticks in 100 ms, one every 10 ms.
TEST_F(ClockTest, IntervalsBelowTheMinimumRunAtTheMinimum) {
    start("zero", 0);
    platform.advance(100);
    EXPECT_EQ(ticks.size(), 10u);
}

// dispatch returns false when no driver is set; otherwise it runs one step and returns that step's
// result. The third step clears the driver and returns false. The fourth call then runs nothing,
// so steps stays 3.
TEST(DispatchTest, RunsOneDriverStepPerCallAndEndsWithoutOne) {
    HeadlessPlatform platform;
    EXPECT_FALSE(platform.dispatch());

    int steps = 0;
    platform.setModalDriver([&] {
        ++steps;
        if (steps == 3) platform.setModalDriver(nullptr);   // a step may clear its own driver
        return steps < 3;
    });
    EXPECT_TRUE(platform.dispatch());
    EXPECT_TRUE(platform.dispatch());
    EXPECT_FALSE(platform.dispatch());
    EXPECT_FALSE(platform.dispatch());
    EXPECT_EQ(steps, 3);
}

}  // namespace
}  // namespace headless_test
