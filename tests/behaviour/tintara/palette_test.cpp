// The palette picker: picking by pressing and dragging on COLSET, and the pin that marks the pick.
#include "resources/palette.hpp"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.hpp"

namespace tintara::testing {
namespace {

using platform::MouseButton;
using platform::Point;

colour::TColor paletteAt(int x, int y) { return static_cast<colour::TColor>(resources::paletteColor(x, y)); }

// The pin as drawn: bars in columns and rows 7-8, bands white at even
// distances from the picture's edge and black at odd ones; nullopt is
// transparent (the 2x2 centre and everything off the bars).
std::optional<std::uint32_t> pinPixel(int x, int y) {
    const bool inColumnBar = x == 7 || x == 8;
    const bool inRowBar = y == 7 || y == 8;
    if (inColumnBar == inRowBar) return std::nullopt;
    const int along = inColumnBar ? y : x;
    const int fromEdge = along < 8 ? along : 15 - along;
    return fromEdge % 2 == 0 ? 0x00FFFFFFu : 0x00000000u;
}

class PaletteTest : public PickerTest {
protected:
    Point onPalette(int x, int y) const { return at(window->COLSET, x, y); }

    void expectPicked(int x, int y) {
        EXPECT_EQ(window->C1->Color(), paletteAt(x, y));
        EXPECT_EQ(window->HHEX->Text(), colour::htmlText(colour::split(paletteAt(x, y))));
        EXPECT_TRUE(window->COLPIN->Visible());
        EXPECT_EQ(window->COLPIN->Left(), x - 6);
        EXPECT_EQ(window->COLPIN->Top(), y - 6);
    }
};

TEST_F(PaletteTest, ALeftPressAtTheTopLeftPicksItsPixelAndPutsThePinAtMinusSix) {
    os.key(platform::Key::Home);
    ASSERT_NE(window->C1->Color(), paletteAt(0, 0));
    os.moveMouse(onPalette(0, 0));
    os.press(MouseButton::Left);
    EXPECT_EQ(paletteAt(0, 0), 0x00FFFFFF);
    expectPicked(0, 0);
    expectShows("255", "255", "255", "#FFFFFF", "FFFFFF");
    EXPECT_EQ(pixelAt(window->COLSET, 0, 0), colour::toPixel(paletteAt(0, 0)));
    os.release(MouseButton::Left);
    EXPECT_FALSE(window->COLPIN->Visible());
}

TEST_F(PaletteTest, DraggingBeyondTheEdgesKeepsPickingTheNearestEdge) {
    os.moveMouse(onPalette(60, 60));
    os.press(MouseButton::Left);
    expectPicked(60, 60);
    struct Case {
        Point pointer;  // in COLSET's client coordinates
        Point picked;
    };
    for (const Case& c : {Case{{120, 64}, {119, 64}}, Case{{200, 30}, {119, 30}}, Case{{40, -1}, {40, 0}},
                          Case{{70, -300}, {70, 0}}, Case{{-20, 90}, {0, 90}}, Case{{500, -400}, {119, 0}},
                          Case{{60, 1000}, {60, 119}}, Case{{119, 119}, {119, 119}}}) {
        SCOPED_TRACE(::testing::Message() << c.pointer.x << "," << c.pointer.y);
        os.moveMouse(onPalette(c.pointer.x, c.pointer.y));
        expectPicked(c.picked.x, c.picked.y);
    }
    os.moveMouse({5, 5});
    os.release(MouseButton::Left);
    EXPECT_FALSE(window->COLPIN->Visible());
    EXPECT_EQ(window->C1->Color(), paletteAt(0, 0));
}

TEST_F(PaletteTest, AModifierKeyShowsThePinButNeverPicks) {
    for (const unsigned key : {platform::kCtrl, platform::kShift, platform::kAlt}) {
        SCOPED_TRACE(key);
        const colour::TColor before = window->C1->Color();
        ASSERT_NE(paletteAt(50, 50), before);
        ASSERT_NE(paletteAt(70, 20), before);
        os.moveMouse(onPalette(50, 50), key);
        os.press(MouseButton::Left, key);
        EXPECT_TRUE(window->COLPIN->Visible());
        os.moveMouse(onPalette(70, 20), key);
        EXPECT_EQ(window->C1->Color(), before);
        // Let go of the key mid-drag: the left button alone picks again.
        os.moveMouse(onPalette(80 + static_cast<int>(key), 30));
        expectPicked(80 + static_cast<int>(key), 30);
        os.release(MouseButton::Left);
        EXPECT_FALSE(window->COLPIN->Visible());
        os.advance(600);
    }
}

// Without a capture the release goes to whatever lies under the pointer, so
// only one over the palette, away from the pin, hides it.
TEST_F(PaletteTest, OtherButtonsShowThePinWithoutPickingAndOnlyAReleaseOnThePaletteHidesIt) {
    // The pin sits at (24, 80) in Panel8 until something is picked.
    const Point overPin = onPalette(30, 90);
    struct Case {
        const char* where;
        Point release;
        bool stillShown;
    };
    const Case cases[] = {
        {"on the palette away from the pin", onPalette(100, 10), false},
        {"on the pin", overPin, true},
        {"on the gauge", centreOf(window->CG), true},
        {"outside the window", {20, 20}, true},
    };
    for (const MouseButton button : {MouseButton::Right, MouseButton::Middle}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            os.moveMouse(onPalette(100, 20));
            os.press(button);
            EXPECT_TRUE(window->COLPIN->Visible());
            os.moveMouse(onPalette(10, 100));
            os.moveMouse(c.release);
            os.release(button);
            EXPECT_EQ(window->COLPIN->Visible(), c.stillShown);
            EXPECT_EQ(window->COLPIN->Left(), 24);
            EXPECT_EQ(window->COLPIN->Top(), 80);
            expectShows("255", "255", "255", "#FFFFFF", "FFFFFF");
            os.advance(600);
        }
    }
}

// A right press can leave the pin shown over the palette; a left press on it
// then picks as one on the palette would, and its release hides the pin
// wherever it happens.
TEST_F(PaletteTest, ALeftPressOnAPinLeftShownPicksThroughItAndItsReleaseHidesIt) {
    struct Case {
        const char* where;
        Point release;
    };
    const Case cases[] = {
        {"on the pin", onPalette(44, 74)},
        {"on the palette away from the pin", onPalette(110, 10)},
        {"outside the window", {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        os.moveMouse(onPalette(100, 20));
        os.press(MouseButton::Right);
        os.moveMouse({20, 20});
        os.release(MouseButton::Right);
        ASSERT_TRUE(window->COLPIN->Visible());
        os.advance(600);

        // The pin's 32x32 area lies at (22, 78) of the palette until a pick moves it.
        const Point pinTopLeft{window->COLPIN->Left() - 2, window->COLPIN->Top() - 2};
        os.moveMouse(onPalette(pinTopLeft.x + 8, pinTopLeft.y + 10));
        os.press(MouseButton::Left);
        expectPicked(pinTopLeft.x + 8, pinTopLeft.y + 10);
        os.moveMouse(onPalette(50, 70));
        expectPicked(50, 70);
        os.moveMouse(c.release);
        os.release(MouseButton::Left);
        EXPECT_FALSE(window->COLPIN->Visible());
        os.advance(600);
    }
}

TEST_F(PaletteTest, TheSecondPressOfADoubleClickDoesNotPickButTheFollowingDragDoes) {
    os.click(onPalette(10, 10));
    EXPECT_EQ(window->C1->Color(), paletteAt(10, 10));
    EXPECT_FALSE(window->COLPIN->Visible());
    os.key(platform::Key::End);
    os.key(platform::Key::Tab);
    os.key(platform::Key::Home);
    const colour::TColor keyed = window->C1->Color();
    ASSERT_NE(keyed, paletteAt(10, 10));

    os.press(MouseButton::Left);
    EXPECT_TRUE(window->COLPIN->Visible());
    EXPECT_EQ(window->C1->Color(), keyed);
    os.moveMouse(onPalette(40, 50));
    expectPicked(40, 50);
    os.release(MouseButton::Left);
    EXPECT_FALSE(window->COLPIN->Visible());
}

// The picked pixel is pin pixel (8, 8): it shows through the transparent
// centre, the bars straddle its top-left corner, and the 32x32 control draws
// nothing beyond its 16x16 picture.
TEST_F(PaletteTest, ThePinIsDrawnOverThePaletteCentredOnThePickedPixelsCorner) {
    const Point picked{40, 50};
    os.moveMouse(onPalette(picked.x, picked.y));
    os.press(MouseButton::Left);
    expectPicked(picked.x, picked.y);

    const Point topLeft = at(window->COLPIN, 0, 0);
    ASSERT_EQ(topLeft, onPalette(picked.x - 8, picked.y - 8));
    std::vector<std::uint32_t> shown(32 * 32);
    os.readScreen({topLeft.x, topLeft.y, 32, 32}, shown.data());
    std::ostringstream wrong;
    int count = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::optional<std::uint32_t> pin = x < 16 && y < 16 ? pinPixel(x, y) : std::nullopt;
            const std::uint32_t want = pin ? *pin : colour::toPixel(paletteAt(picked.x - 8 + x, picked.y - 8 + y));
            const std::uint32_t got = shown[static_cast<std::size_t>(y * 32 + x)];
            if (got != want && ++count <= 8)
                wrong << " (" << x << "," << y << ") " << std::hex << got << " not " << want << std::dec;
        }
    EXPECT_EQ(count, 0) << wrong.str();

    // The points the picture's description pins down, named.
    EXPECT_EQ(pixelAt(window->COLPIN, 8, 8), colour::toPixel(paletteAt(picked.x, picked.y)));
    EXPECT_EQ(pixelAt(window->COLPIN, 7, 0), 0x00FFFFFFu);
    EXPECT_EQ(pixelAt(window->COLPIN, 7, 1), 0x00000000u);
    EXPECT_EQ(pixelAt(window->COLPIN, 0, 7), 0x00FFFFFFu);
    EXPECT_EQ(pixelAt(window->COLPIN, 15, 8), 0x00FFFFFFu);
    EXPECT_EQ(pixelAt(window->COLPIN, 8, 14), 0x00000000u);
    os.release(MouseButton::Left);
    EXPECT_EQ(pixelAt(window->COLPIN, 7, 0), colour::toPixel(paletteAt(picked.x - 1, picked.y - 8)));
}

}  // namespace
}  // namespace tintara::testing
