// The screen eyedropper and its magnifier, driven with the pointer over a painted desktop.
#include <functional>
#include <optional>
#include <string>

#include "fixture.hpp"
#include "pixels.hpp"

namespace tintara::testing {
namespace {

using platform::MouseButton;
using platform::Point;

std::string htmlOf(std::uint32_t rgb) { return colour::htmlText(colour::split(colour::fromPixel(rgb))); }

class EyedropperTest : public PickerTest {
protected:
    static constexpr std::uint32_t kBlue = 0x40;

    EyedropperTest() { paintPattern(os.desktop(), kBlue); }

    void pressOnEyedropper(MouseButton button = MouseButton::Left) {
        os.moveMouse(centreOf(window->CUR_IMG));
        os.press(button);
    }
    // One tick of sampling at p, then the release: the magnifier holds p's block.
    void sampleOnceAt(Point p) {
        pressOnEyedropper();
        os.moveMouse(p);
        os.advance(100);
        os.release(MouseButton::Left);
    }
    std::string cursor() const { return os.cursorName(os.currentCursor()); }

    void expectTook(std::uint32_t rgb) {
        EXPECT_EQ(window->C1->Color(), colour::fromPixel(rgb));
        EXPECT_EQ(window->HHEX->Text(), htmlOf(rgb));
        EXPECT_EQ(window->R->Text(), std::to_string(rgb >> 16));
    }

    // The magnifier as rendered: each pixel of the block an exact 10x10
    // square, under the marker's red outline.
    std::string magnifierDiff(const std::function<std::uint32_t(int, int)>& block) {
        const vcl::Rect sa{window->SA->Left() - 6, window->SA->Top() - 6, 10, 10};
        return screenDiff(os, at(window->IMG, 0, 0), 60, 60, [&](int x, int y) -> std::optional<std::uint32_t> {
            const bool inMarker = sa.contains({x, y});
            const bool onOutline =
                inMarker && (x == sa.left || y == sa.top || x == sa.right() - 1 || y == sa.bottom() - 1);
            if (onOutline) return 0x00FF0000u;
            return block(x / 10, y / 10);
        });
    }
};

TEST_F(EyedropperTest, HoldingSamplesTheBlockUpAndLeftOfThePointerUntilTheRelease) {
    pressOnEyedropper();
    EXPECT_FALSE(window->CUR_IMG->Visible());
    EXPECT_EQ(cursor(), "TINTARA");

    // Held still on the window, each tick takes the window's own pixel up and left.
    const Point press = os.pointer();
    os.advance(100);
    std::uint32_t upLeft = 0;
    os.readScreen({press.x - 1, press.y - 1, 1, 1}, &upLeft);
    expectTook(upLeft);

    // Over the window itself the captured pointer keeps the eyedropper shape.
    os.moveMouse(centreOf(window->COLSET));
    EXPECT_EQ(cursor(), "TINTARA");

    for (const Point p : {Point{50, 60}, Point{51, 60}, Point{200, 17}, Point{1, 1}, Point{120, 250}}) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        os.moveMouse(p);
        EXPECT_EQ(cursor(), "TINTARA");
        os.advance(100);
        expectTook(patternAt(p.x - 1, p.y - 1, kBlue));
        EXPECT_EQ(magnifierDiff([&](int i, int j) { return patternAt(p.x - 1 + i, p.y - 1 + j, kBlue); }), "");
    }

    // Held still over a changing screen, every tick reads it afresh.
    paintPattern(os.desktop(), 0x99);
    os.advance(100);
    expectTook(patternAt(119, 249, 0x99));

    os.moveMouse({1270, 1010});
    os.release(MouseButton::Left);
    EXPECT_TRUE(window->CUR_IMG->Visible());
    os.moveMouse(centreOf(window->CG));
    EXPECT_EQ(os.currentCursor(), 0u);
    paintPattern(os.desktop(), 0x11);
    os.moveMouse({30, 40});
    os.advance(500);
    expectTook(patternAt(119, 249, 0x99));
}

TEST_F(EyedropperTest, PressesThatDoNotStartSampling) {
    struct Case {
        const char* name;
        MouseButton button;
        bool cursorMissing;
    };
    for (const Case& c :
         {Case{"right button", MouseButton::Right, false}, Case{"middle button", MouseButton::Middle, false},
          Case{"cursor cannot be loaded", MouseButton::Left, true}}) {
        SCOPED_TRACE(c.name);
        os.failCursorLoad(c.cursorMissing);
        pressOnEyedropper(c.button);
        EXPECT_TRUE(window->CUR_IMG->Visible());
        EXPECT_NE(cursor(), "TINTARA");
        os.moveMouse({70, 80});
        os.advance(300);
        os.release(c.button);
        os.advance(600);
        expectTook(0x00FFFFFF);
    }
}

TEST_F(EyedropperTest, MagnifierClicksChooseTheCellAndRetakeFromTheLastBlock) {
    const Point p{100, 120};
    sampleOnceAt(p);
    // The old block, not the screen, is what a click re-takes from.
    paintPattern(os.desktop(), 0x77);
    auto sampled = [&](int i, int j) { return patternAt(p.x - 1 + i, p.y - 1 + j, kBlue); };

    struct Case {
        Point click;
        int cellX, cellY;
        int saLeft, saTop;
    };
    for (const Case& c : {Case{{0, 0}, 1, 1, 6, 6}, Case{{10, 10}, 1, 1, 6, 6}, Case{{11, 11}, 2, 2, 16, 16},
                          Case{{25, 35}, 3, 4, 26, 36}, Case{{59, 59}, 6, 6, 56, 56}, Case{{1, 59}, 1, 6, 6, 56}}) {
        SCOPED_TRACE(::testing::Message() << c.click.x << "," << c.click.y);
        // First away from the marker, so that the click lands on the magnifier itself.
        os.click(at(window->IMG, 45, 45));
        os.advance(600);
        ASSERT_EQ(window->CELL_X, 5);
        os.click(at(window->IMG, c.click.x, c.click.y));
        os.advance(600);
        EXPECT_EQ(window->CELL_X, c.cellX);
        EXPECT_EQ(window->CELL_Y, c.cellY);
        EXPECT_EQ(window->SA->Left(), c.saLeft);
        EXPECT_EQ(window->SA->Top(), c.saTop);
        expectTook(sampled(c.cellX - 1, c.cellY - 1));
        EXPECT_EQ(magnifierDiff(sampled), "");
    }
}

// The marker only decorates: a click on the marked cell reaches the magnifier.
TEST_F(EyedropperTest, ClickingTheMarkedCellRetakesItsColour) {
    const Point p{100, 120};
    sampleOnceAt(p);
    os.key(platform::Key::Home);
    ASSERT_NE(window->C1->Color(), colour::fromPixel(patternAt(p.x - 1, p.y - 1, kBlue)));
    os.click(at(window->IMG, 5, 5));
    EXPECT_EQ(window->CELL_X, 1);
    expectTook(patternAt(p.x - 1, p.y - 1, kBlue));
}

TEST_F(EyedropperTest, ClickingTheMagnifierBeforeAnySampleGivesWhite) {
    os.key(platform::Key::Home);
    ASSERT_EQ(window->HHEX->Text(), "#00FFFF");
    os.click(at(window->IMG, 30, 30));
    EXPECT_EQ(window->CELL_X, 3);
    EXPECT_EQ(window->CELL_Y, 3);
    expectShows("255", "255", "255", "#FFFFFF", "FFFFFF");
    EXPECT_EQ(pixelAt(window->IMG, 35, 35), 0x00FFFFFFu);
}

// However the capture ends without a release, sampling ends with it, the last
// colour stays, and the eyedropper works again afterwards.
TEST_F(EyedropperTest, LosingTheCaptureWhileSamplingEndsIt) {
    struct Case {
        const char* name;
        std::function<void()> interrupt;
        std::size_t boxes;
    };
    const platform::OsError denied{5, "Zugriff verweigert"};
    const Case cases[] = {
        {"pointer read fails",
         [&] {
             os.failCursorPos(denied);
             os.advance(100);
             os.advance(300);
             os.failCursorPos({});
         },
         1},
        {"another program grabs the pointer", [&] { os.stealCapture(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t boxesBefore = os.messageBoxes().size();
        paintPattern(os.desktop(), kBlue);
        pressOnEyedropper();
        os.moveMouse({40, 30});
        os.advance(100);
        c.interrupt();
        ASSERT_EQ(os.messageBoxes().size(), boxesBefore + c.boxes);
        if (c.boxes) {
            EXPECT_EQ(os.messageBoxes().back().text, "Win32-Fehler. Code: 5.\nZugriff verweigert.");
        }
        EXPECT_TRUE(window->CUR_IMG->Visible());
        paintPattern(os.desktop(), 0x22);
        os.advance(300);
        expectTook(patternAt(39, 29, kBlue));
        os.release(MouseButton::Left);
        os.advance(600);

        pressOnEyedropper();
        os.moveMouse({60, 90});
        os.advance(100);
        expectTook(patternAt(59, 89, 0x22));
        os.release(MouseButton::Left);
        EXPECT_TRUE(window->CUR_IMG->Visible());
        os.advance(600);
    }
}

// A desktop that hands out a picture on request (a Wayland desktop's portal):
// each press asks anew; until the answer comes sampling keeps the last colour
// and magnifier, a release before it ends sampling as usual, and a refusal is
// said once, with its cause, leaving the colour as it was; so is a question the
// desktop puts to the user, which ends the press though the button is held.
TEST_F(EyedropperTest, PicturesOnRequestAreAwaitedAndTheirRefusalIsSaidOnce) {
    using ScreenRead = platform::Platform::ScreenRead;
    sampleOnceAt({40, 30});
    os.advance(600);
    os.pictureOnRequest(true);
    const auto lastBlock = [](int i, int j) { return patternAt(39 + i, 29 + j, kBlue); };

    pressOnEyedropper();
    EXPECT_EQ(os.screenReadRequests(), 1);
    os.moveMouse({100, 200});
    os.advance(300);
    expectTook(patternAt(39, 29, kBlue));
    EXPECT_EQ(magnifierDiff(lastBlock), "");
    os.release(MouseButton::Left);
    EXPECT_TRUE(window->CUR_IMG->Visible());
    os.answerScreenReads(ScreenRead::Done);
    os.advance(600);
    expectTook(patternAt(39, 29, kBlue));

    pressOnEyedropper();
    EXPECT_EQ(os.screenReadRequests(), 2);
    os.moveMouse({70, 80});
    os.advance(100);
    expectTook(patternAt(39, 29, kBlue));
    os.answerScreenReads(ScreenRead::Done);
    os.advance(100);
    expectTook(patternAt(69, 79, kBlue));
    os.release(MouseButton::Left);
    os.advance(600);

    using Cause = platform::ScreenTrouble::Cause;
    struct Case {
        ScreenRead answer;
        platform::ScreenTrouble why;
        const char* said;
    };
    for (const Case& c : {
             Case{ScreenRead::Denied, {}, "Die Bildschirmaufnahme wurde abgelehnt: die Pipette kann den Bildschirm nicht lesen."},
             Case{ScreenRead::Failed, {},
                  "Die Bildschirmaufnahme des Desktops ist fehlgeschlagen: die Pipette kann den Bildschirm nicht lesen."},
             Case{ScreenRead::Denied, {Cause::RefusalKept, ""},
                  "Die Bildschirmaufnahme wurde abgelehnt, und der Desktop hat sich die Antwort gemerkt: die Pipette "
                  "kann den Bildschirm nicht lesen. Die Antwort vergessen lässt ihn wieder fragen: gdbus call --session "
                  "--dest org.freedesktop.impl.portal.PermissionStore --object-path "
                  "/org/freedesktop/impl/portal/PermissionStore --method "
                  "org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot screenshot ''"},
             Case{ScreenRead::Failed, {Cause::NoPicturesFolder, "/home/u/Pictures"},
                  "Die Bildschirmaufnahme des Desktops ist fehlgeschlagen: es gibt den Ordner nicht, in dem er "
                  "Bildschirmfotos ablegt (/home/u/Pictures). Ist er angelegt, kann die Pipette den Bildschirm lesen."},
             Case{ScreenRead::Failed, {Cause::NoPortalBackend, "Weston"},
                  "Die Bildschirmaufnahme des Desktops ist fehlgeschlagen: das Desktop-Portal hat kein Backend für den "
                  "Desktop Weston, die Pipette kann den Bildschirm nicht lesen."},
             Case{ScreenRead::Failed, {Cause::PortalSilent, ""},
                  "Das Desktop-Portal antwortet nicht: die Pipette kann den Bildschirm nicht lesen."},
             Case{ScreenRead::AwaitsUser, {},
                  "Der Desktop fragt, ob die Pipette den Bildschirm lesen darf. Bitte antworten und die Pipette dann "
                  "neu drücken."},
             Case{ScreenRead::AwaitsUser, {Cause::SharingAsked, ""},
                  "Der Desktop fragt, ob die Pipette den Bildschirm teilen darf. Bitte antworten und die Pipette dann "
                  "neu drücken. Ohne Freigabe nimmt sie bis zum nächsten Programmstart bei jedem Druck ein "
                  "Standbild."}}) {
        SCOPED_TRACE(c.said);
        const std::size_t boxesBefore = os.messageBoxes().size();
        pressOnEyedropper();
        os.moveMouse({200, 17});
        os.answerScreenReads(c.answer, c.why);
        os.advance(500);
        ASSERT_EQ(os.messageBoxes().size(), boxesBefore + 1);
        EXPECT_EQ(os.messageBoxes().back().text, c.said);
        EXPECT_TRUE(window->CUR_IMG->Visible());
        expectTook(patternAt(69, 79, kBlue));
        os.release(MouseButton::Left);
        os.advance(600);
    }
}

// A desktop whose origin is negative: pixels of the block beyond its edges are black.
TEST(Eyedropper, TheBlockIsBlackWhereItLeavesTheDesktop) {
    const platform::Rect desk{-800, -100, 2080, 1124};
    platform::HeadlessPlatform os(desk);
    vcl::TApplication app(os);
    auto* window = app.CreateForm<TDLG_TINTARA>();
    window->ShowWindow();
    os.activate(window->windowId());
    paintPattern(os.desktop(), 0x40);
    auto onScreen = [&](int sx, int sy) -> std::uint32_t {
        if (!desk.contains({sx, sy})) return 0;
        return patternAt(sx - desk.left, sy - desk.top, 0x40);
    };

    os.moveMouse(window->CUR_IMG->ClientToScreen({16, 16}));
    os.press(MouseButton::Left);
    for (const Point p : {Point{desk.left, desk.top}, Point{desk.right() - 1, desk.bottom() - 1}, Point{desk.left, 500},
                          Point{300, desk.bottom() - 1}}) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        os.moveMouse(p);
        ASSERT_EQ(os.pointer(), p);
        os.advance(100);
        EXPECT_EQ(window->C1->Color(), colour::fromPixel(onScreen(p.x - 1, p.y - 1)));
        const Point img = window->IMG->ClientToScreen({0, 0});
        EXPECT_EQ(screenDiff(os, img, 60, 60,
                             [&](int x, int y) -> std::optional<std::uint32_t> {
                                 if (x < 10 && y < 10) return std::nullopt;  // under the marker
                                 return onScreen(p.x - 1 + x / 10, p.y - 1 + y / 10);
                             }),
                  "");
    }
    os.release(MouseButton::Left);
}

// CUR_IMG's C0C0C0 background lets the gauge CG show; with a button face of
// another colour, no C0C0C0 pixel may reach the screen there.
TEST(Eyedropper, TheEyedropperImageIsDrawnTransparentlyOverTheGauge) {
    platform::HeadlessPlatform os;
    constexpr std::uint32_t face = 0x00D8E0E8;  // 0x00RRGGBB as shown
    os.setSystemColor(platform::SystemColour::ButtonFace, face);
    vcl::TApplication app(os);
    auto* window = app.CreateForm<TDLG_TINTARA>();
    window->ShowWindow();
    os.activate(window->windowId());

    const vcl::TBitmap& picture = window->CUR_IMG->Picture();
    ASSERT_EQ(picture.Width(), 32);
    ASSERT_EQ(picture.Height(), 32);
    ASSERT_EQ(picture.rgb(0, 31), 0x00C0C0C0u);
    ASSERT_NE(picture.rgb(0, 0), 0x00C0C0C0u);  // the tip is drawn

    // Behind CUR_IMG (at 7, 37): CG's black frame and face inside, the form's face beyond.
    const vcl::Rect cg = window->CG->BoundsRect();
    auto behind = [&](int x, int y) -> std::uint32_t {
        const int fx = window->CUR_IMG->Left() + x;
        const int fy = window->CUR_IMG->Top() + y;
        if (!cg.contains({fx, fy})) return face;
        const bool frame = fx == cg.left || fy == cg.top || fx == cg.right() - 1 || fy == cg.bottom() - 1;
        return frame ? 0x00000000u : face;
    };
    const Point topLeft = window->CUR_IMG->ClientToScreen({0, 0});
    EXPECT_EQ(screenDiff(os, topLeft, 32, 32,
                         [&](int x, int y) -> std::optional<std::uint32_t> {
                             const std::uint32_t drawn = picture.rgb(x, y);
                             return drawn == 0x00C0C0C0u ? behind(x, y) : drawn;
                         }),
              "");

    // While sampling the picture is gone and the whole gauge shows.
    os.moveMouse(window->CUR_IMG->ClientToScreen({16, 16}));
    os.press(MouseButton::Left);
    ASSERT_FALSE(window->CUR_IMG->Visible());
    EXPECT_EQ(
        screenDiff(os, topLeft, 32, 32, [&](int x, int y) -> std::optional<std::uint32_t> { return behind(x, y); }),
        "");
    os.release(MouseButton::Left);
}

}  // namespace
}  // namespace tintara::testing
