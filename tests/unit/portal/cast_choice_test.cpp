// What a press does with the ScreenCast session: sample once a frame came,
// wait a moment for the first one, say once that the desktop asks (without
// a token it does, and the press must not wait behind its dialog), and take
// the screenshot otherwise; and when the cast is given up for the run.
#include <gtest/gtest.h>

#include "platform/portal/cast_choice.hpp"

namespace {

using namespace std::chrono_literals;
using platform::portal::CastFacts;
using platform::portal::CastPhase;
using platform::portal::CastStep;
using platform::portal::castUselessForTheRun;
using platform::portal::nextCastStep;

TEST(CastChoice, EachPressSamplesWaitsTellsOrTakesTheScreenshot) {
    const struct {
        const char* what;
        CastFacts facts;
        CastStep step;
    } cases[] = {
        {"a frame came", {CastPhase::Running, true, true, false, 10ms}, CastStep::Sample},
        {"a frame came after the deadline", {CastPhase::Running, true, true, false, 5000ms}, CastStep::Sample},
        {"the stream runs, no frame yet", {CastPhase::Running, false, true, false, 100ms}, CastStep::Wait},
        {"the stream runs, no frame by the deadline", {CastPhase::Running, false, true, false, 750ms},
         CastStep::Screenshot},
        {"with a token, setting up", {CastPhase::Starting, false, true, false, 100ms}, CastStep::Wait},
        {"with a token, still setting up at the deadline", {CastPhase::Starting, false, true, false, 800ms},
         CastStep::Screenshot},
        {"without a token, the question is up", {CastPhase::AskingUser, false, false, false, 30ms},
         CastStep::TellAsking},
        {"without a token, setting up", {CastPhase::Starting, false, false, false, 100ms}, CastStep::Wait},
        {"without a token, the question due at the deadline", {CastPhase::Starting, false, false, false, 800ms},
         CastStep::TellAsking},
        {"the question told, a later press", {CastPhase::AskingUser, false, false, true, 0ms}, CastStep::Screenshot},
        {"the user cancelled", {CastPhase::Refused, false, false, true, 0ms}, CastStep::Screenshot},
        {"a step failed", {CastPhase::Failed, false, true, false, 0ms}, CastStep::Screenshot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nextCastStep(c.facts), c.step);
    }
}

TEST(CastChoice, TheCastIsGivenUpAfterACancelOrAStreamWithoutFrames) {
    EXPECT_TRUE(castUselessForTheRun(CastPhase::Refused, false, 0ms));
    EXPECT_TRUE(castUselessForTheRun(CastPhase::Ended, false, 3000ms)) << "ran 3 s without a frame (headless kwin)";
    EXPECT_TRUE(castUselessForTheRun(CastPhase::Running, false, 3000ms));
    EXPECT_FALSE(castUselessForTheRun(CastPhase::Ended, true, 3000ms));
    EXPECT_FALSE(castUselessForTheRun(CastPhase::Running, false, 1500ms)) << "a busy desktop's frame may still come";
    EXPECT_FALSE(castUselessForTheRun(CastPhase::Failed, false, 0ms)) << "a failed setup is tried again";
}

}  // namespace
