// Undo and redo of the current colour: Ctrl+Z steps back through the colours
// C1 took from every source, Ctrl+Y and Ctrl+Shift+Z forward again; a whole
// drag or eyedropper press is one step.
#include "resources/palette.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "fixture.hpp"

namespace tintara::testing {
namespace {

using platform::Key;
using platform::MouseButton;
using platform::Point;

// Keyboard and mouse helpers used by the undo and redo tests.
class UndoTest : public PickerTest {
protected:
    void undo() { os.key(Key::Character, platform::kCtrl, 'z'); }
    // Redo has two shortcuts: Ctrl+Shift+Z when withShiftZ is set, otherwise Ctrl+Y.
    void redo(bool withShiftZ) {
        if (withShiftZ)
            os.key(Key::Character, platform::kCtrl | platform::kShift, 'z');
        else
            os.key(Key::Character, platform::kCtrl, 'y');
    }
    // The text goes on the clipboard first, so that Ctrl+V reads it.
    void paste(const std::string& text) {
        os.putClipboardText(text);
        os.key(Key::Character, platform::kCtrl, 'v');
    }
    // The press comes at the first point, and the moves then visit every point including the
    // first. The whole drag is expected to make one undo step. Afterwards 600 units of simulated
    // time pass.
    void dragOnPalette(std::vector<Point> through) {
        os.moveMouse(at(window->COLSET, through.front().x, through.front().y));
        os.press(MouseButton::Left);
        for (Point p : through) os.moveMouse(at(window->COLSET, p.x, p.y));
        os.release(MouseButton::Left);
        os.advance(600);
    }
    std::string paletteHtml(int x, int y) const {
        return colour::htmlText(colour::split(static_cast<colour::TColor>(resources::paletteColor(x, y))));
    }
    // Walks back through every colour shown after each step, then forward
    // again; the first is the colour at the start.
    void expectUndoAndRedoThrough(const std::vector<std::string>& shown) {
        // This starts at the second-to-last entry because the last one is already showing. For
        // "#2E8B57", HEX must read "2E8B57" and R must read "46".
        for (auto it = shown.rbegin() + 1; it != shown.rend(); ++it) {
            undo();
            EXPECT_EQ(window->HHEX->Text(), *it);
            EXPECT_EQ(window->HEX->Text(), it->substr(1));
            EXPECT_EQ(window->R->Text(), std::to_string(std::stoi(it->substr(1, 2), nullptr, 16))) << *it;
        }
        // One more undo at the oldest colour leaves it unchanged.
        undo();
        EXPECT_EQ(window->HHEX->Text(), shown.front()) << "undo past the first colour";
        for (std::size_t i = 1; i < shown.size(); ++i) {
            // Even steps use Ctrl+Shift+Z and odd ones Ctrl+Y, so both redo shortcuts are
            // exercised.
            redo(i % 2 == 0);
            EXPECT_EQ(window->HHEX->Text(), shown[i]);
        }
        redo(false);
        EXPECT_EQ(window->HHEX->Text(), shown.back()) << "redo past the last colour";
    }
};

TEST_F(UndoTest, EverySourceIsOneStepAndADragOrAnEyedropperPressIsOne) {
    platform::Surface& desktop = os.desktop();
    // The left half of the desktop gets one colour and the right half another, so the eyedropper's
    // last position decides what it reads.
    for (int y = 0; y < desktop.height; ++y)
        for (int x = 0; x < desktop.width; ++x) desktop.at(x, y) = x < desktop.width / 2 ? 0x102030 : 0x405060;
    // A single distinct pixel near the eyedropper's release point, which the keyboard steps below
    // are expected to reach.
    desktop.at(1202, 49) = 0x778899;
    std::vector<std::string> shown{"#FFFFFF"};
    const auto step = [&] { shown.push_back(window->HHEX->Text()); };

    dragOnPalette({{60, 60}, {10, 10}, {100, 100}});
    EXPECT_EQ(window->HHEX->Text(), paletteHtml(100, 100));
    step();
    // Expanding the window makes the slot reachable. A left click on the slot only stores the
    // colour, so no step is recorded.
    clickOn(window->BTN);
    const vcl::TControl* slot = window->FindComponent("Panel3");
    clickOn(slot);   // stores, and changes no colour

    // A drag of the green slider's thumb through several moves is expected to make a single step.
    const vcl::Rect thumb = window->GSB->ThumbRect();
    os.moveMouse(at(window->GSB, thumb.left + thumb.width / 2, 5));
    os.press(MouseButton::Left);
    for (int dx : {10, 30, 50}) os.moveMouse(at(window->GSB, thumb.left + thumb.width / 2 + dx, 5));
    os.release(MouseButton::Left);
    EXPECT_GT(window->GSB->Position(), 0);
    step();
    os.key(Key::End);   // the slider the drag focused
    EXPECT_EQ(window->GSB->Position(), 255);
    step();
    clickOn(window->Image1);   // swap
    step();
    // A right click loads the colour the slot stored, which is the palette colour from the first
    // drag.
    clickOn(slot, MouseButton::Right);
    EXPECT_EQ(window->HHEX->Text(), paletteHtml(100, 100));
    step();
    // The colour dialog opened by clicking C1 returns this queued value.
    os.queueColorAnswer(0x001234AB);
    clickOn(window->C1);
    step();
    paste("#2E8B57");
    step();

    // The eyedropper press wanders over the desktop and makes one step, taking the colour under
    // its final position.
    os.moveMouse(centreOf(window->CUR_IMG));
    os.press(MouseButton::Left);
    for (Point p : {Point{50, 50}, Point{1200, 50}}) {
        os.moveMouse(p);
        os.advance(100);
    }
    os.release(MouseButton::Left);
    EXPECT_EQ(window->HHEX->Text(), "#405060");
    step();

    os.key(Key::Character, platform::kAlt, 'p');
    for (int i = 0; i < 3; ++i) os.key(Key::Right);
    os.advance(300);
    os.key(Key::Enter);
    EXPECT_EQ(window->HHEX->Text(), "#778899");
    step();

    expectUndoAndRedoThrough(shown);
    EXPECT_TRUE(os.messageBoxes().empty());
}

// An undo while a button is held leaves the colour alone. A new step taken after an undo discards
// the redo entries.
TEST_F(UndoTest, NothingStepsWhileAButtonIsHeldAndANewStepEndsRedo) {
    paste("#2E8B57");
    os.moveMouse(at(window->COLSET, 60, 60));
    os.press(MouseButton::Left);
    undo();
    EXPECT_EQ(window->HHEX->Text(), paletteHtml(60, 60)) << "undo in the middle of a drag";
    os.moveMouse(at(window->COLSET, 20, 20));
    os.release(MouseButton::Left);
    undo();
    EXPECT_EQ(window->HHEX->Text(), "#2E8B57");
    // The paste after an undo drops the redo entries, so the redo that follows changes nothing.
    paste("#000080");
    redo(false);
    EXPECT_EQ(window->HHEX->Text(), "#000080");
    // Two undos reach the start: C1 and the red slider are restored along with the text.
    undo();
    undo();
    EXPECT_EQ(window->HHEX->Text(), "#FFFFFF");
    EXPECT_EQ(window->C1->Color(), colour::clWhite);
    EXPECT_EQ(window->RSB->Position(), 255);
}

TEST_F(UndoTest, KeepsTheLatestThreeHundredSteps) {
    const int steps = static_cast<int>(colour::History::kMaxSteps);
    // Eight bytes hold '#', six hex digits and the terminator.
    char text[8];
    // The test pastes kMaxSteps + 20 distinct colours, #000001 upward, so the 20 oldest should be
    // dropped.
    for (int i = 1; i <= steps + 20; ++i) {
        std::snprintf(text, sizeof text, "#%06X", i);
        paste(text);
    }
    // After kMaxSteps undos from colour kMaxSteps + 20, the oldest colour kept is number 20, which
    // is #000014.
    for (int i = 0; i < steps; ++i) undo();
    EXPECT_EQ(window->HHEX->Text(), "#000014");
    undo();
    EXPECT_EQ(window->HHEX->Text(), "#000014");
    // Redo from the oldest kept colour moves to number 21, which is #000015.
    redo(true);
    EXPECT_EQ(window->HHEX->Text(), "#000015");
}

}  // namespace
}  // namespace tintara::testing
