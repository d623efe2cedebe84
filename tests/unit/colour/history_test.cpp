// Undo and redo through the colours the current colour took.
#include "colour/history.hpp"

#include <gtest/gtest.h>

namespace colour {
namespace {

// Construction makes the given colour the first step; redo at the newest step and undo at the
// first step both give nullopt.
TEST(History, UndoAndRedoWalkThroughTheStepsAndStopAtEitherEnd) {
    History h(clWhite);
    h.record(clRed);
    h.record(clNavy);
    EXPECT_EQ(h.redo(), std::nullopt);
    EXPECT_EQ(h.undo(), clRed);
    EXPECT_EQ(h.undo(), clWhite);
    EXPECT_EQ(h.undo(), std::nullopt);
    EXPECT_EQ(h.redo(), clRed);
    EXPECT_EQ(h.redo(), clNavy);
    EXPECT_EQ(h.redo(), std::nullopt);
}

// Recording the colour currently stood on adds nothing. Right after construction this leaves
// nothing to undo, and after undo has returned clRed the redo to clNavy survives. Recording a
// different colour, clGreen, drops the redo branch.
TEST(History, TheColourStoodOnIsNoNewStepAndANewOneEndsRedo) {
    History h(clWhite);
    h.record(clWhite);
    EXPECT_EQ(h.undo(), std::nullopt);
    h.record(clRed);
    h.record(clNavy);
    EXPECT_EQ(h.undo(), clRed);
    h.record(clRed);   // what undo put back, seen settling
    EXPECT_EQ(h.redo(), clNavy);
    EXPECT_EQ(h.undo(), clRed);
    h.record(clGreen);
    EXPECT_EQ(h.redo(), std::nullopt);
    EXPECT_EQ(h.undo(), clRed);
    EXPECT_EQ(h.undo(), clWhite);
}

// The loop records 1 to kMaxSteps + 50 after the initial 0, which leaves only kMaxSteps undo
// steps. Undo yields values down to recorded - kMaxSteps, where the history now begins, and redo
// from there gives the next value.
TEST(History, KeepsTheLatestStepsOnly) {
    History h(0);
    const int recorded = static_cast<int>(History::kMaxSteps) + 50;
    for (int i = 1; i <= recorded; ++i) h.record(i);
    for (int i = 1; i <= static_cast<int>(History::kMaxSteps); ++i) ASSERT_EQ(h.undo(), recorded - i);
    EXPECT_EQ(h.undo(), std::nullopt);
    EXPECT_EQ(h.redo(), recorded - static_cast<int>(History::kMaxSteps) + 1);
}

}  // namespace
}  // namespace colour
