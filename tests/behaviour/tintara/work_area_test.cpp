// The window stays reachable: when it grows or its scale changes, a frame
// that would leave the work area of its monitor (the screen less its panel)
// moves just enough to lie inside it; one that fits keeps its top-left corner.
#include "fixture.hpp"

namespace tintara::testing {
namespace {

using platform::Point;
using platform::Rect;

constexpr Rect kLeftMonitor{0, 0, 1280, 1024};
constexpr Rect kRightMonitor{1280, 0, 1024, 768};
// Each monitor has a panel of 40 pixels along its bottom.
constexpr Rect kLeftArea{0, 0, 1280, 984};
constexpr Rect kRightArea{1280, 0, 1024, 728};

class WorkAreaTest : public PickerTest {
protected:
    WorkAreaTest() : PickerTest({0, 0, 2304, 1024}, {kLeftMonitor, kRightMonitor}) {
        os.setWorkAreas({kLeftArea, kRightArea});
    }
    Rect frame() const { return os.outerRect(window->windowId()); }
    // The frame's bottom-right corner that far inside the corner of area.
    void placeNearCorner(Rect area, int inset) {
        const Rect f = frame();
        window->MoveTo({area.right() - f.width - inset, area.bottom() - f.height - inset});
    }
    bool inside(Rect f, Rect area) const { return f.intersection(area) == f; }
};

TEST_F(WorkAreaTest, ExpandingAtTheBottomEdgeMovesUpJustEnough) {
    placeNearCorner(kLeftArea, 10);
    const Rect collapsed = frame();
    clickOn(window->BTN);
    EXPECT_EQ(frame().bottom(), kLeftArea.bottom());
    EXPECT_EQ(frame().left, collapsed.left);
    EXPECT_EQ(frame().top, collapsed.top - 110);
    // Collapsing again never moves it.
    clickOn(window->BTN);
    EXPECT_EQ(frame().top, collapsed.top - 110);
}

TEST_F(WorkAreaTest, AWindowThatFitsKeepsItsCorner) {
    placeNearCorner(kLeftArea, 300);
    const Point corner{frame().left, frame().top};
    clickOn(window->BTN);
    EXPECT_EQ((Point{frame().left, frame().top}), corner);
    os.setDpi(120);
    EXPECT_EQ((Point{frame().left, frame().top}), corner);
    EXPECT_TRUE(inside(frame(), kLeftArea));
}

TEST_F(WorkAreaTest, AScaleChangeAtTheCornerMovesTheFrameBackIn) {
    clickOn(window->BTN);
    placeNearCorner(kLeftArea, 0);
    os.setDpi(192);
    EXPECT_EQ(frame().right(), kLeftArea.right());
    EXPECT_EQ(frame().bottom(), kLeftArea.bottom());
    // Back at 100 % it is smaller again, and stays where it was put.
    const Point corner{frame().left, frame().top};
    os.setDpi(96);
    EXPECT_EQ((Point{frame().left, frame().top}), corner);
}

TEST_F(WorkAreaTest, TheWorkAreaIsThatOfTheWindowsOwnMonitor) {
    placeNearCorner(kRightArea, 5);
    clickOn(window->BTN);
    EXPECT_TRUE(inside(frame(), kRightArea));
    EXPECT_EQ(frame().bottom(), kRightArea.bottom());
    EXPECT_EQ(frame().right(), kRightArea.right() - 5);
}

TEST_F(WorkAreaTest, AFrameLargerThanTheAreaKeepsItsTopLeftInside) {
    os.setWorkAreas({{0, 0, 1280, 984}, {1280, 600, 1024, 100}});
    placeNearCorner(kRightMonitor, 0);
    clickOn(window->BTN);
    EXPECT_EQ(frame().top, 600);
    EXPECT_EQ(frame().right(), kRightMonitor.right());
}

}  // namespace
}  // namespace tintara::testing
