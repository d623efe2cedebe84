// Tests of the headless backend's pointer and keys: event targets, implicit
// grab, explicit capture, losing the pointer, Leave, cursor shape, activation.
#include <gtest/gtest.h>

#include "tests/unit/headless/fixture.hpp"

namespace headless_test {
namespace {

using Action = MouseEvent::Action;

// Two shown tool windows, both 50 by 40: a with its client at 100, 100 and b with its client at
// 300, 400. a is active, and the setup's events are cleared.
class PointerTest : public ::testing::Test {
protected:
    PointerTest() {
        platform.setSink(&sink);
        a = openWindow(platform, {100, 100, 50, 40});
        b = openWindow(platform, {300, 400, 50, 40});
        platform.focusWindow(a);
        sink.clear();
    }

    // The events since the last clear, as (action, window) pairs.
    std::vector<std::pair<Action, WindowId>> delivered() const {
        // Keeps just the action and target of each recorded mouse event, so whole sequences can be
        // compared.
        std::vector<std::pair<Action, WindowId>> out;
        for (const MouseEvent& event : sink.mouse) out.emplace_back(event.action, event.window);
        return out;
    }

    HeadlessPlatform platform;
    RecordingSink sink;
    WindowId a = 0;
    WindowId b = 0;
};

// The press inside a starts an implicit grab, so moves go to a even off it or over b. Client
// coordinates stay relative to a's client at 100, 100: screen 20, 30 is client -80, -70, and 310,
// 410 is 210, 310. The six events are Move, Press, Move, Move, Release, Leave.
TEST_F(PointerTest, ImplicitGrabDeliversOutsideTheWindowUntilTheRelease) {
    platform.moveMouse({110, 110});
    EXPECT_EQ(platform.press(MouseButton::Left, kShift), a);
    EXPECT_EQ(platform.moveMouse({20, 30}), a);
    EXPECT_EQ(platform.moveMouse({310, 410}), a);   // over b: still a's
    EXPECT_EQ(platform.release(MouseButton::Left), a);

    ASSERT_EQ(sink.mouse.size(), 6u);
    const MouseEvent& press = sink.mouse[1];
    EXPECT_EQ(press.action, Action::Press);
    EXPECT_EQ(press.client, (Point{10, 10}));
    // state joins the modifiers passed to press with the buttons now held; on the release it drops
    // to 0.
    EXPECT_EQ(press.state, kShift | kLeftHeld);
    const MouseEvent& upLeft = sink.mouse[2];
    EXPECT_EQ(upLeft.client, (Point{-80, -70}));
    EXPECT_EQ(upLeft.screen, (Point{20, 30}));
    EXPECT_EQ(upLeft.state, kLeftHeld);
    EXPECT_EQ(sink.mouse[3].client, (Point{210, 310}));
    const MouseEvent& release = sink.mouse[4];
    EXPECT_EQ(release.action, Action::Release);
    EXPECT_EQ(release.window, a);
    EXPECT_EQ(release.state, 0u);
    // The grab ended over b: a hears at once that the pointer left it.
    EXPECT_EQ(sink.mouse[5].action, Action::Leave);
    EXPECT_EQ(sink.mouse[5].window, a);

    sink.clear();
    // Once the pointer is free, b gets a plain Move with no separate entering action.
    EXPECT_EQ(platform.moveMouse({311, 410}), b);
    EXPECT_EQ(delivered(), (std::vector<std::pair<Action, WindowId>>{{Action::Move, b}}));
}

// The grab holds while any button is down. After the left release the right button still holds it,
// so moves, and even a new left press over b, go to a. Only after the right release does a move
// reach b.
TEST_F(PointerTest, GrabLastsUntilEveryButtonIsUp) {
    platform.moveMouse({110, 110});
    platform.press(MouseButton::Left);
    platform.press(MouseButton::Right, kCtrl);
    EXPECT_EQ(sink.mouse.back().state, kCtrl | kLeftHeld | kRightHeld);
    platform.moveMouse({0, 0});
    platform.release(MouseButton::Left);
    EXPECT_EQ(sink.mouse.back().state, kRightHeld);
    EXPECT_EQ(platform.moveMouse({320, 420}), a);
    EXPECT_EQ(platform.press(MouseButton::Left), a);   // a press during the grab is a's too
    platform.release(MouseButton::Left);
    EXPECT_EQ(platform.release(MouseButton::Right), a);
    EXPECT_EQ(platform.moveMouse({321, 420}), b);
}

// A press that begins outside every client belongs to no window, whether on the desktop or on a's
// caption at y 90, above its client top at 100. It returns 0, and that press's moves and release
// deliver nothing, even over a's client. The first move after the release goes to a again.
TEST_F(PointerTest, PressOffEveryWindowBelongsToAnotherProgram) {
    platform.moveMouse({600, 600});
    const struct {
        const char* what;
        Point at;
    } starts[] = {{"desktop", {600, 600}}, {"a's caption", {110, 90}}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.what);
        platform.moveMouse(start.at);
        sink.clear();
        EXPECT_EQ(platform.press(MouseButton::Left), 0u);
        EXPECT_EQ(platform.moveMouse({110, 110}), 0u);
        EXPECT_EQ(platform.release(MouseButton::Left), 0u);
        EXPECT_TRUE(sink.mouse.empty());
        EXPECT_EQ(platform.moveMouse({111, 110}), a);
    }
}

// Capture on b sends every event to b: moves over a, a click elsewhere, and moves after that
// click's release. The click's press at 5, 5 is reported relative to b's client at 300, 400, as
// -295, -395.
TEST_F(PointerTest, ExplicitCaptureTakesEveryEventUntilReleased) {
    platform.setCapture(b);
    EXPECT_EQ(platform.captureWindow(), b);
    EXPECT_EQ(platform.moveMouse({110, 110}), b);   // over a
    EXPECT_EQ(platform.click({5, 5}), b);
    EXPECT_EQ(platform.moveMouse({6, 5}), b);        // outlives the press
    EXPECT_EQ(sink.mouse[1].client, (Point{-295, -395}));

    // Releasing capture while the pointer is over a gives b a Leave before a gets its Move.
    platform.releaseCapture();
    sink.clear();
    EXPECT_EQ(platform.moveMouse({110, 110}), a);
    EXPECT_EQ(delivered(),
              (std::vector<std::pair<Action, WindowId>>{{Action::Leave, b}, {Action::Move, a}}));
}

// The eyedropper's shape: capture on the press, release capture in the
// release handler wherever the release happens.
TEST_F(PointerTest, CaptureReleasedInTheReleaseHandlerLeavesAtOnce) {
    // Capture is taken in the press handler and released in the release handler. Because the
    // release happens at 700, 700, off a, a gets its Leave right after the Release.
    sink.onMouseHook = [&](const MouseEvent& event) {
        if (event.action == Action::Press) platform.setCapture(a);
        if (event.action == Action::Release) platform.releaseCapture();
    };
    platform.moveMouse({110, 110});
    platform.press(MouseButton::Left);
    platform.moveMouse({700, 700});
    platform.release(MouseButton::Left);
    EXPECT_EQ(delivered(), (std::vector<std::pair<Action, WindowId>>{{Action::Move, a},
                                                                    {Action::Press, a},
                                                                    {Action::Move, a},
                                                                    {Action::Release, a},
                                                                    {Action::Leave, a}}));
    EXPECT_FALSE(platform.captureWindow());
}

// Releasing capture during a press also ends the implicit grab. a gets a Leave at once, and the
// next move and the release go to b, under the pointer.
TEST_F(PointerTest, ReleaseCaptureDuringThePressHandsTheRestToTheWindowUnderThePointer) {
    platform.moveMouse({110, 110});
    platform.press(MouseButton::Left);
    platform.releaseCapture();
    EXPECT_EQ(platform.moveMouse({310, 410}), b);
    EXPECT_EQ(platform.release(MouseButton::Left), b);
    EXPECT_EQ(sink.mouse[2].action, Action::Leave);
    EXPECT_EQ(sink.mouse[2].window, a);
}

// stealCapture takes the pointer away mid-press, and the capturing window gets CaptureLost. The
// rest of that press goes to no window: it returns 0 and records nothing, until the first move
// after the release.
TEST_F(PointerTest, StolenPointerEndsCaptureAndTheRestOfThePress) {
    platform.moveMouse({110, 110});
    platform.press(MouseButton::Left);
    platform.setCapture(a);
    platform.stealCapture();
    EXPECT_EQ(sink.captureLost, std::vector<WindowId>{a});
    EXPECT_FALSE(platform.captureWindow());

    sink.clear();
    EXPECT_EQ(platform.moveMouse({111, 110}), 0u);
    EXPECT_EQ(platform.release(MouseButton::Left), 0u);
    EXPECT_TRUE(sink.mouse.empty());
    EXPECT_EQ(platform.moveMouse({112, 110}), a);
}

// With no capture held, losing the pointer sends no CaptureLost, but the window under the pointer
// gets a Leave; the next move reaches a again.
TEST_F(PointerTest, StolenPointerLeavesTheWindowUnderIt) {
    platform.moveMouse({110, 110});
    sink.clear();
    platform.stealCapture();
    EXPECT_TRUE(sink.captureLost.empty());
    EXPECT_EQ(delivered(), (std::vector<std::pair<Action, WindowId>>{{Action::Leave, a}}));
    EXPECT_EQ(platform.moveMouse({111, 110}), a);
}

// Hiding the window that holds the grab counts as losing capture, and the rest of that press goes
// nowhere.
TEST_F(PointerTest, HidingTheGrabbingWindowLosesThePress) {
    platform.moveMouse({110, 110});
    platform.press(MouseButton::Left);
    platform.hideWindow(a);
    EXPECT_EQ(sink.captureLost, std::vector<WindowId>{a});
    EXPECT_EQ(platform.moveMouse({310, 410}), 0u);
    EXPECT_EQ(platform.release(MouseButton::Left), 0u);
    EXPECT_EQ(platform.moveMouse({311, 410}), b);
}

// A destroyed window gets no CaptureLost and no further events. It was active, so afterwards no
// window is active.
TEST_F(PointerTest, DestroyedGrabbingWindowGetsNothingMore) {
    platform.moveMouse({110, 110});
    platform.press(MouseButton::Left);
    platform.setCapture(a);
    platform.destroyWindow(a);
    sink.clear();
    EXPECT_EQ(platform.moveMouse({310, 410}), 0u);
    EXPECT_EQ(platform.release(MouseButton::Left), 0u);
    EXPECT_TRUE(sink.mouse.empty());
    EXPECT_TRUE(sink.captureLost.empty());
    EXPECT_EQ(platform.activeWindow(), std::nullopt);
}

// The target is the topmost visible, enabled window whose client, masked by its region, contains
// the point. A point on a caption yields 0 even with normal's client beneath it. above's frame
// starts 3 pixels left of its client at 150, so x 146 misses it, and its 21-pixel top inset covers
// y 129 to 149. Client 90, 90 lies outside the triangle; client 98, 0 lies inside it.
TEST(PointerTargetTest, TopmostVisibleEnabledClientUnderThePointer) {
    HeadlessPlatform platform;
    const WindowId above = openWindow(platform, {150, 150, 100, 100}, WindowKind::Tool, true);
    const WindowId normal = openWindow(platform, {100, 100, 100, 100});
    platform.focusWindow(normal);   // activated later, but not topmost
    const WindowId disabled = openWindow(platform, {400, 100, 50, 50});
    platform.setEnabled(disabled, false);
    const WindowId hidden = openWindow(platform, {400, 300, 50, 50});
    platform.hideWindow(hidden);
    const WindowId below = openWindow(platform, {600, 100, 100, 100});
    const WindowId triangle = openWindow(platform, {600, 100, 100, 100}, WindowKind::Popup);
    platform.setRegion(triangle, {{0, 0}, {100, 0}, {0, 100}});

    const struct {
        Point at;
        WindowId expected;
    } cases[] = {
        {{120, 120}, normal},
        {{160, 160}, above},      // topmost wins over the later activation
        {{160, 140}, 0},          // above's caption covers normal's client
        {{146, 160}, normal},     // just left of above's frame
        {{410, 110}, 0},          // disabled
        {{410, 310}, 0},          // hidden
        {{610, 110}, triangle},
        {{690, 190}, below},      // outside the triangle's region
        {{698, 100}, triangle},   // near the region's far corner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(platform.moveMouse(c.at), c.expected);
    }
}

// The pointer starts at the desktop's centre: -1024 + 2304/2 = 128 and -100 + 1024/2 = 412. Moves
// are clamped to the last pixel inside the desktop: x -1024 and y -100 + 1024 - 1 = 923.
TEST(PointerTargetTest, PointerStaysOnTheDesktop) {
    HeadlessPlatform platform({-1024, -100, 2304, 1024});
    EXPECT_EQ(platform.pointer(), (Point{128, 412}));   // the centre
    platform.moveMouse({-5000, 5000});
    EXPECT_EQ(platform.pointer(), (Point{-1024, 923}));
}

// Events are stamped with the virtual clock: the starting 1000 plus 250.
TEST_F(PointerTest, EventsCarryTheVirtualClock) {
    platform.advance(250);
    platform.moveMouse({110, 110});
    EXPECT_EQ(sink.mouse.back().timeMs, 1250u);
}

// A cursor set during a grab stays through moves and the release, and the first move after that
// resets it to 0. The reset comes before the move is delivered, so a shape set in that move's
// handler is kept.
TEST_F(PointerTest, CursorShapeStaysWhileGrabbedAndTheNextFreeMoveBringsBackTheArrow) {
    constexpr CursorId kEyedropper = 7;
    platform.moveMouse({110, 110});
    platform.press(MouseButton::Left);
    platform.setCursor(kEyedropper);
    platform.moveMouse({700, 700});
    EXPECT_EQ(platform.currentCursor(), kEyedropper);
    platform.release(MouseButton::Left);
    EXPECT_EQ(platform.currentCursor(), kEyedropper);
    platform.moveMouse({110, 110});
    EXPECT_EQ(platform.currentCursor(), 0u);

    sink.onMouseHook = [&](const MouseEvent&) { platform.setCursor(kEyedropper); };
    platform.moveMouse({111, 110});
    EXPECT_EQ(platform.currentCursor(), kEyedropper);   // the handler's shape wins
}

// A press on a tool window activates it before the press is delivered, with a's focus loss
// recorded before b's gain. A popup takes the click but leaves b active.
TEST_F(PointerTest, PressActivatesToolWindowsButNotPopups) {
    std::optional<WindowId> activeAtPress;
    sink.onMouseHook = [&](const MouseEvent& event) {
        if (event.action == Action::Press) activeAtPress = platform.activeWindow();
    };
    EXPECT_EQ(platform.click({310, 410}), b);
    EXPECT_EQ(activeAtPress, b);   // activated before the press arrives
    EXPECT_EQ(platform.activeWindow(), b);
    EXPECT_EQ(sink.focus, (std::vector<std::pair<WindowId, bool>>{{a, false}, {b, true}}));
    EXPECT_FALSE(platform.window(a)->active);
    EXPECT_TRUE(platform.window(b)->active);

    const WindowId popup = openWindow(platform, {500, 500, 20, 20}, WindowKind::Popup);
    EXPECT_EQ(platform.click({505, 505}), popup);
    EXPECT_EQ(platform.activeWindow(), b);
}

// key returns the window that got the key, or 0. A disabled active window gets nothing, and hiding
// it leaves no window active, with a focus-lost event for a.
TEST_F(PointerTest, KeysGoToTheActiveEnabledWindow) {
    EXPECT_EQ(platform.key(Key::Character, kCtrl, 'c'), a);
    ASSERT_EQ(sink.keys.size(), 1u);
    EXPECT_EQ(sink.keys[0].window, a);
    EXPECT_EQ(sink.keys[0].character, 'c');
    EXPECT_EQ(sink.keys[0].modifiers, kCtrl);

    platform.setEnabled(a, false);
    EXPECT_EQ(platform.key(Key::Enter), 0u);
    platform.hideWindow(a);
    EXPECT_EQ(platform.activeWindow(), std::nullopt);
    EXPECT_EQ(sink.focus.back(), (std::pair<WindowId, bool>{a, false}));
    EXPECT_EQ(platform.key(Key::Enter), 0u);
    EXPECT_EQ(sink.keys.size(), 1u);
}

// closeWindow reports CloseRequested without destroying b, which can still be focused, and returns
// false for an unknown id. focusWindow refuses a hidden window and keeps the active one.
TEST_F(PointerTest, WindowManagerCloseAndFocus) {
    EXPECT_TRUE(platform.closeWindow(b));
    EXPECT_EQ(sink.closeRequests, std::vector<WindowId>{b});
    EXPECT_FALSE(platform.closeWindow(999));

    EXPECT_TRUE(platform.focusWindow(b));
    EXPECT_EQ(sink.focus, (std::vector<std::pair<WindowId, bool>>{{a, false}, {b, true}}));
    platform.hideWindow(a);
    EXPECT_FALSE(platform.focusWindow(a));   // hidden windows cannot be focused
    EXPECT_EQ(platform.activeWindow(), b);
}

}  // namespace
}  // namespace headless_test
