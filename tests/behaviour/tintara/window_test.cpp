// The main window's own behaviour: collapse and expand, stay on top, the Tab
// cycle, the error box, and the looks where the look is the behaviour.
#include "fixture.hpp"

namespace tintara::testing {
namespace {

using platform::Key;
using platform::MouseButton;

TEST_F(PickerTest, BtnGrowsTheWindowBy120AndBackKeepingItsCorner) {
    const platform::Point corner = mainWindow().outerTopLeft;
    clickOn(window->BTN);
    EXPECT_EQ(window->BTN->Caption(), ">>");
    EXPECT_EQ(mainWindow().clientSize, (platform::Size{344, 247}));
    EXPECT_EQ(mainWindow().outerTopLeft, corner);
    clickOn(window->BTN);
    EXPECT_EQ(window->BTN->Caption(), "<<");
    EXPECT_EQ(mainWindow().clientSize, (platform::Size{344, 127}));
    EXPECT_EQ(mainWindow().outerTopLeft, corner);
}

TEST_F(PickerTest, TheLowerAreaIsOutsideTheCollapsedClientArea) {
    vcl::TControl* bevel = window->FindComponent("Bevel1");
    EXPECT_GE(bevel->Top(), window->ClientHeight());
    EXPECT_GE(window->HHEX->Top(), window->ClientHeight());
    clickOn(window->BTN);
    EXPECT_LT(bevel->Top(), window->ClientHeight());
    EXPECT_LT(window->FindComponent("SAVE1")->Top() + 25, window->ClientHeight());
}

TEST_F(PickerTest, TheStayOnTopImageTogglesTopmostWithoutMoving) {
    const platform::Point corner = mainWindow().outerTopLeft;
    const std::uint32_t loweredTopLeft = pixelAt(window->P1, 0, 0);
    clickOn(window->IMG1);
    EXPECT_EQ(window->P1->Tag, 0);
    EXPECT_EQ(window->P1->BevelOuter, vcl::TBevelCut::bvRaised);
    EXPECT_FALSE(mainWindow().topmost);
    EXPECT_EQ(pixelAt(window->P1, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(pixelAt(window->P1, 21, 21), 0x00808080u);
    clickOn(window->IMG1);
    EXPECT_EQ(window->P1->Tag, 1);
    EXPECT_TRUE(mainWindow().topmost);
    EXPECT_EQ(pixelAt(window->P1, 0, 0), loweredTopLeft);
    EXPECT_EQ(loweredTopLeft, 0x00808080u);
    EXPECT_EQ(pixelAt(window->P1, 21, 21), 0x00FFFFFFu);
    EXPECT_EQ(mainWindow().outerTopLeft, corner);
}

// The Tab key goes only where the user can see: the texts are stops of the
// expanded window alone.
TEST_F(PickerTest, TabCyclesThroughWhatTheWindowShows) {
    const std::vector<vcl::TWinControl*> collapsed = {window->RSB, window->GSB, window->BSB};
    const std::vector<vcl::TWinControl*> expanded = {window->RSB, window->GSB, window->BSB, window->HHEX,
                                                     window->HEX, window->R,   window->G,   window->B};
    for (const auto* cycle : {&collapsed, &expanded}) {
        if (cycle == &expanded) clickOn(window->BTN);
        EXPECT_EQ(window->ActiveControl(), window->RSB);
        for (std::size_t i = 1; i <= cycle->size(); ++i) {
            os.key(Key::Tab);
            EXPECT_EQ(window->ActiveControl(), (*cycle)[i % cycle->size()]) << i;
        }
        os.key(Key::Tab, platform::kShift);
        EXPECT_EQ(window->ActiveControl(), cycle->back());
        os.key(Key::Tab);
    }
}

// Collapsing while a text has the focus leaves it to the slider last used,
// not to a control the user cannot see.
TEST_F(PickerTest, CollapsingGivesAStrandedFocusToTheSliderLastUsed) {
    clickOn(window->BTN);
    clickOn(window->GSB);
    clickOn(window->HEX);
    ASSERT_EQ(window->ActiveControl(), window->HEX);
    clickOn(window->BTN);
    EXPECT_EQ(window->ActiveControl(), window->GSB);
    EXPECT_FALSE(window->HEX->CanFocus());
    os.key(Key::Tab);
    EXPECT_EQ(window->ActiveControl(), window->BSB);
    clickOn(window->BTN);
    EXPECT_EQ(window->ActiveControl(), window->BSB) << "a focus that stays visible stays";
}

TEST_F(PickerTest, ErrorsReachTheErrorBoxWithTheFullStopRule) {
    struct Case {
        const char* message;
        const char* shown;
    };
    for (const Case& c : {Case{"Zwischenablage kann nicht geöffnet werden", "Zwischenablage kann nicht geöffnet werden."},
                          Case{"Fertig.", "Fertig."}, Case{"Achtung!", "Achtung!"}, Case{"", ""},
                          Case{"Zeile\n", "Zeile\n"}}) {
        window->BTN->OnClick = [&](vcl::TObject*) { throw vcl::Exception(c.message); };
        clickOn(window->BTN);
        ASSERT_FALSE(os.messageBoxes().empty());
        EXPECT_EQ(os.messageBoxes().back().text, c.shown);
        EXPECT_EQ(os.messageBoxes().back().caption, "tintara");
    }
    EXPECT_EQ(window->BTN->Caption(), "<<");
}

TEST_F(PickerTest, APointerReadFailureShowsTheSystemsError) {
    os.failCursorPos(platform::OsError{5, "Zugriff verweigert"});
    clickOn(window->IMG);
    ASSERT_EQ(os.messageBoxes().size(), 1u);
    EXPECT_EQ(os.messageBoxes()[0].text, "Win32-Fehler. Code: 5.\nZugriff verweigert.");
    os.failCursorPos(platform::OsError{0, ""});
    clickOn(window->IMG);
    EXPECT_EQ(os.messageBoxes().back().text, "Eine Win32-API-Funktion ist fehlgeschlagen.");
}

TEST_F(PickerTest, C1CoversC2WhereTheyOverlap) {
    for (int d : {16, 20, 27}) EXPECT_EQ(pixelAt(window->Panel1, d, d), 0x00FFFFFFu) << d;
    EXPECT_EQ(pixelAt(window->Panel1, 28, 28), 0x00808080u);
    EXPECT_EQ(pixelAt(window->Panel1, 35, 35), 0x00000000u);
}

TEST_F(PickerTest, AFlatButtonAtRestShowsWhatLiesBehindAndAnEdgeWhenHovered) {
    EXPECT_EQ(pixelAt(window->BTN, 0, 0), 0x00C0C0C0u);
    EXPECT_EQ(pixelAt(window->BTN, 22, 14), 0x00C0C0C0u);
    os.moveMouse(centreOf(window->BTN));
    EXPECT_EQ(pixelAt(window->BTN, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(pixelAt(window->BTN, 22, 14), 0x00808080u);
    os.press(MouseButton::Left);
    EXPECT_EQ(pixelAt(window->BTN, 0, 0), 0x00808080u);
    os.release(MouseButton::Left);
    os.moveMouse({0, 0});
    EXPECT_EQ(pixelAt(window->BTN, 0, 0), 0x00C0C0C0u);
}

// The corners tell the edge: the face without one, white top-left and grey
// bottom-right when raised, the other way round when sunken.
enum class Edge { None, Raised, Sunken };

class FlatButtonTest : public PickerTest {
protected:
    Edge edgeOf(const vcl::TControl* button) {
        const std::uint32_t topLeft = pixelAt(button, 0, 0);
        const std::uint32_t bottomRight = pixelAt(button, button->Width() - 1, button->Height() - 1);
        if (topLeft == 0x00FFFFFFu && bottomRight == 0x00808080u) return Edge::Raised;
        if (topLeft == 0x00808080u && bottomRight == 0x00FFFFFFu) return Edge::Sunken;
        EXPECT_EQ(topLeft, 0x00C0C0C0u);
        EXPECT_EQ(bottomRight, 0x00C0C0C0u);
        return Edge::None;
    }
};

TEST_F(FlatButtonTest, AHeldButtonIsSunkenOnlyWhileThePointerIsOverIt) {
    os.moveMouse(centreOf(window->BTN));
    os.press(MouseButton::Left);
    EXPECT_EQ(edgeOf(window->BTN), Edge::Sunken);
    os.moveMouse(at(window->BTN, 40, -20));
    EXPECT_EQ(edgeOf(window->BTN), Edge::None);
    os.moveMouse(at(window->BTN, 3, 3));
    EXPECT_EQ(edgeOf(window->BTN), Edge::Sunken);
    os.moveMouse(at(window->BTN, 40, -20));
    os.release(MouseButton::Left);
    EXPECT_EQ(edgeOf(window->BTN), Edge::None);
    EXPECT_EQ(window->BTN->Caption(), "<<");
}

// While a slider holds the pointer, passing over a flat button shows no hover
// edge; it comes once the capture ends with the pointer over the button.
TEST_F(FlatButtonTest, NoHoverEdgeWhileAnotherControlHoldsTheCapture) {
    os.moveMouse(centreOf(window->RSB));
    os.press(MouseButton::Left);
    os.moveMouse(centreOf(window->BTN));
    EXPECT_EQ(edgeOf(window->BTN), Edge::None);
    os.release(MouseButton::Left);
    EXPECT_EQ(edgeOf(window->BTN), Edge::Raised);
}

// The copy glyph is centred with the odd pixel above and to the left of it,
// and moves one pixel right and down while its button is held.
TEST_F(PickerTest, TheCopyGlyphSitsCentredOnBothCopyButtons) {
    clickOn(window->BTN);
    auto glyphDrawnAt = [&](const vcl::TSpeedButton* button, platform::Point origin) {
        const vcl::TBitmap& glyph = button->Glyph;
        for (int y = 0; y < glyph.Height(); ++y)
            for (int x = 0; x < glyph.Width(); ++x) {
                const std::uint32_t rgb = colour::toPixel(glyph.Pixel(x, y));
                if (rgb != 0x00FFFFFFu && pixelAt(button, origin.x + x, origin.y + y) != rgb) return false;
            }
        return true;
    };
    struct Case {
        const vcl::TSpeedButton* button;
        platform::Point atRest, pressed;
    };
    for (const Case& c : {Case{window->SpeedButton1, {5, 3}, {6, 4}}, Case{window->SpeedButton2, {4, 3}, {5, 4}}}) {
        EXPECT_TRUE(glyphDrawnAt(c.button, c.atRest)) << c.button->Name;
        os.moveMouse(centreOf(c.button));
        os.press(MouseButton::Left);
        EXPECT_TRUE(glyphDrawnAt(c.button, c.pressed)) << c.button->Name;
        os.moveMouse({0, 0});
        os.release(MouseButton::Left);
    }
}

// A right press captures nothing, but its implicit grab still brings the
// moves: once another program takes the pointer, no button of ours is under it.
TEST_F(PickerTest, AFlatButtonLosesItsHoverEdgeWhenAnotherProgramTakesThePointer) {
    os.moveMouse(at(window->CG, 5, 5));
    os.press(MouseButton::Right);
    os.moveMouse(centreOf(window->BTN));
    ASSERT_TRUE(window->BTN->Hot());
    os.stealCapture();
    EXPECT_FALSE(window->BTN->Hot());
    EXPECT_EQ(pixelAt(window->BTN, 0, 0), 0x00C0C0C0u);
    os.release(MouseButton::Right);
    os.moveMouse(centreOf(window->BTN));
    EXPECT_TRUE(window->BTN->Hot());
}

TEST_F(PickerTest, ClosingTheWindowEndsTheEventLoop) {
    EXPECT_FALSE(app.Terminated());
    os.closeWindow(window->windowId());
    EXPECT_TRUE(app.Terminated());
}

// Another program destroying the main window ends the program as a close
// does, also from inside an open dialog, whose loop then ends.
TEST_F(PickerTest, TheMainWindowDestroyedByAnotherProgramEndsTheProgram) {
    bool dialogWasOpen = false;
    os.setModalDriver([&] {
        dialogWasOpen = true;
        os.destroyFromOutside(window->windowId());
        return true;
    });
    clickOn(window->C1);
    EXPECT_TRUE(dialogWasOpen);
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(mainWindow().visible);
}

// A repaint asks for the system colours as they are then: a face colour
// changed since the last one shows in the next.
TEST_F(PickerTest, EachRepaintPaintsTheSystemColoursOfTheMoment) {
    for (const std::uint32_t face : {0x00D8E0E8u, 0x00304050u}) {
        os.setSystemColor(platform::SystemColour::ButtonFace, face);
        window->Invalidate();
        app.FlushAll();
        EXPECT_EQ(pixelAt(window, 30, 5), face);
    }
}

}  // namespace
}  // namespace tintara::testing
