// Tooltips as a user meets them: half a second after the pointer comes to
// rest on a control whose purpose nothing written on it says, a tooltip
// window below the pointer names it; it goes at leave, press and key, never
// comes while the eyedropper samples or a drag runs, and leaves the main
// window's pixels as they were.
#include "fixture.hpp"

#include <optional>

#include "vcl/hints.hpp"

namespace tintara::testing {
namespace {

using platform::Key;
using platform::MouseButton;
using platform::WindowId;
using platform::WindowKind;

class HintTest : public PickerTest {
protected:
    // The tooltip window, while one shows.
    std::optional<WindowId> tip() const {
        for (WindowId id : os.windows()) {
            const auto* w = os.window(id);
            if (w->spec.kind == WindowKind::Tooltip && w->visible) return id;
        }
        return std::nullopt;
    }
    std::string tipText() const { return tip() ? app.Hints().Window().Caption() : std::string{}; }
    // The pointer comes to a control and rests there as long as that, near
    // its bottom-right corner (the swatches overlap at their centres).
    void restOn(const vcl::TControl* control, std::uint32_t ms = 500) {
        os.moveMouse(at(control, control->Width() - 3, control->Height() - 3));
        os.advance(ms);
    }
    void leaveWindow() { os.moveMouse({5, 5}); }
};

TEST_F(HintTest, ATipComesOnceThePointerHasRestedHalfASecond) {
    os.moveMouse(centreOf(window->Image1));
    os.advance(300);
    os.moveMouse(at(window->Image1, 3, 3));   // still moving: the pause starts again
    os.advance(499);
    EXPECT_FALSE(tip());
    os.advance(1);
    ASSERT_TRUE(tip());
    EXPECT_EQ(tipText(), "Farben tauschen (Alt+T)");
    // Below the pointer, clear of its arrow.
    const platform::Rect r = os.outerRect(*tip());
    EXPECT_EQ(r.left, os.pointer().x);
    EXPECT_EQ(r.top, os.pointer().y + 20);
    // Moving within the control keeps it.
    os.moveMouse(at(window->Image1, 6, 6));
    EXPECT_TRUE(tip());
}

TEST_F(HintTest, EachTipNamesTheControlWithItsColourAndAccessKey) {
    os.key(Key::Home);   // red slider to 0: the current colour is cyan
    clickOn(window->BTN);
    clickOn(window->FindComponent("Panel5"));   // stores it
    struct Case {
        const char* control;
        const char* text;
    };
    for (const Case& c : {Case{"IMG1", "Immer im Vordergrund (Alt+V)"}, Case{"CUR_IMG", "Pipette (Alt+P)"},
                          Case{"Image1", "Farben tauschen (Alt+T)"}, Case{"C1", "Aktuelle Farbe (Alt+F): #00FFFF, Kontrast 16,74:1 (AAA)"},
                          Case{"C2", "Zweite Farbe: #000000, Kontrast 16,74:1 (AAA)"},
                          Case{"BTN", "Verkleinern (Alt+E)"},
                          Case{"SpeedButton1", "HTML kopieren (Alt+H, Notationen Alt+N)"},
                          Case{"SpeedButton2", "HEX kopieren (Alt+X, Notationen Alt+N)"},
                          Case{"Panel2", "Gespeicherte Farbe 1 (Alt+1, zurückholen Umschalt+Alt+1): #000000"},
                          Case{"Panel5", "Gespeicherte Farbe 4 (Alt+4, zurückholen Umschalt+Alt+4): #00FFFF"}}) {
        leaveWindow();
        restOn(window->FindComponent(c.control));
        EXPECT_EQ(tipText(), c.text) << c.control;
    }
}

TEST_F(HintTest, ControlsThatSayWhatTheyAreHaveNoTip) {
    clickOn(window->BTN);
    for (const char* name : {"RSB", "HHEX", "COLSET", "IMG", "Label5"}) {
        leaveWindow();
        restOn(window->FindComponent(name), 2000);
        EXPECT_FALSE(tip()) << name;
    }
}

TEST_F(HintTest, LeavePressAndKeyEndTheTipUntilThePointerWasElsewhere) {
    restOn(window->C2);
    ASSERT_TRUE(tip());
    leaveWindow();
    EXPECT_FALSE(tip());

    restOn(window->C2);
    ASSERT_TRUE(tip());
    os.press(MouseButton::Right);
    EXPECT_FALSE(tip());
    os.release(MouseButton::Right);
    os.moveMouse(at(window->C2, 20, 20));
    os.advance(1000);
    EXPECT_FALSE(tip());   // not again on the control it was dismissed on

    restOn(window->Image1);   // elsewhere, and back
    restOn(window->C2);
    ASSERT_TRUE(tip());
    os.key(Key::Tab);
    EXPECT_FALSE(tip());
    // Onto another control: that one's tip after its own pause.
    os.moveMouse(centreOf(window->Image1));
    os.advance(500);
    EXPECT_EQ(tipText(), "Farben tauschen (Alt+T)");
}

TEST_F(HintTest, NoTipWhileTheEyedropperSamplesOrTheMouseDrags) {
    struct Case {
        const vcl::TControl* pressed;
        MouseButton button;
    };
    for (const Case& c : {Case{window->CUR_IMG, MouseButton::Left}, Case{window->COLSET, MouseButton::Left},
                          Case{window->C1, MouseButton::Right}}) {
        os.moveMouse(centreOf(c.pressed));
        os.press(c.button);
        os.moveMouse(at(window->C2, 20, 20));
        os.advance(1000);
        EXPECT_FALSE(tip()) << c.pressed->Name;
        os.release(c.button);
        os.advance(600);
    }
}

TEST_F(HintTest, NoTipWhileTheKeyboardsEyedropperSamples) {
    os.moveMouse({20, 20});
    os.key(Key::Character, platform::kAlt, 'p');
    restOn(window->Image1, 1000);
    EXPECT_FALSE(tip());
    os.key(Key::Enter);
    restOn(window->C2);
    EXPECT_TRUE(tip());
}

TEST_F(HintTest, TheTipLeavesTheWindowsPixelsAsTheyWere) {
    leaveWindow();
    os.advance(600);
    const platform::Surface before = os.screenshot();
    restOn(window->IMG1);
    ASSERT_TRUE(tip());
    const platform::Rect r = os.outerRect(*tip());
    const platform::Surface during = os.screenshot();
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            if (!r.contains({x, y})) {
                ASSERT_EQ(during.at(x, y), before.at(x, y)) << x << ", " << y;
            }
    // The tip itself: a black frame around the pale yellow of tooltips.
    EXPECT_EQ(during.at(r.left, r.top), 0x000000u);
    EXPECT_EQ(during.at(r.left + 1, r.top + 1), 0xFFFFE1u);
    leaveWindow();
    os.advance(600);
    EXPECT_EQ(os.screenshot().pixels, before.pixels);
}

TEST_F(HintTest, ATipStaysOnTheScreenAndTakesNoInput) {
    window->MoveTo({1280 - window->OuterDeviceSize().width, 1024 - window->OuterDeviceSize().height});
    restOn(window->C2);
    ASSERT_TRUE(tip());
    const platform::Rect r = os.outerRect(*tip());
    EXPECT_LE(r.right(), 1280);
    EXPECT_LE(r.bottom(), 1024);
    // The pointer on the tip is still on the window beneath it.
    EXPECT_EQ(os.moveMouse({r.left + 2, r.top + 2}), window->windowId());
    EXPECT_EQ(os.activeWindow(), window->windowId());
}

}  // namespace
}  // namespace tintara::testing
