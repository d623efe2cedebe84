// The keyboard reaches every function by an access key that the control's name
// tells: Alt+H and Alt+X copy, Alt+V switches stay-on-top, Alt+E expands and
// collapses, Alt+F opens the colour dialog, Alt+T swaps, Alt+1 to Alt+6 store
// and Shift+Alt+1 to 6 take back, Alt+P samples the screen by keyboard;
// wherever the focus is and whether or not the window is expanded. The Tab
// cycle stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "vcl/accessible.hpp"

namespace tintara::testing {
namespace {

using platform::Key;
using platform::kAlt;
using platform::kCtrl;
using platform::kShift;

class AccessKeyTest : public PickerTest {
protected:
    void altKey(char letter, unsigned more = 0) { os.key(Key::Character, kAlt | more, letter); }
    std::vector<std::string> tabCycle() const {
        std::vector<std::string> names;
        for (const vcl::TWinControl* c : window->TabOrder()) names.push_back(c->Name);
        return names;
    }
};

TEST_F(AccessKeyTest, AltHAndAltXCopyTheTextsEvenWhileCollapsed) {
    window->RSB->SetPosition(0x12);
    altKey('h');
    EXPECT_EQ(os.clipboardText(), "#12FFFF");
    altKey('x');
    EXPECT_EQ(os.clipboardText(), "12FFFF");
    clickOn(window->BTN);
    os.key(Key::Tab);
    os.key(Key::Tab);
    altKey('h');
    EXPECT_EQ(os.clipboardText(), "#12FFFF") << "with the focus elsewhere";
}

TEST_F(AccessKeyTest, AltVSwitchesStayOnTopAsTheToggleDoes) {
    ASSERT_TRUE(mainWindow().topmost);
    altKey('v');
    EXPECT_FALSE(mainWindow().topmost);
    EXPECT_EQ(window->P1->Tag, 0);
    EXPECT_EQ(window->P1->BevelOuter, vcl::TBevelCut::bvRaised);
    altKey('v');
    EXPECT_TRUE(mainWindow().topmost);
    EXPECT_EQ(window->P1->BevelOuter, vcl::TBevelCut::bvLowered);
}

TEST_F(AccessKeyTest, OtherLettersAndCtrlAltLeaveEverythingAlone) {
    const int writes = os.clipboardWrites();
    altKey('q');
    os.key(Key::Character, 0, 'h');
    altKey('h', kCtrl);
    EXPECT_EQ(os.clipboardWrites(), writes);
    EXPECT_TRUE(mainWindow().topmost);
}

TEST_F(AccessKeyTest, TheTabCycleHasNoStopForTheAccessKeys) {
    EXPECT_EQ(tabCycle(), (std::vector<std::string>{"RSB", "GSB", "BSB"}));
    clickOn(window->BTN);
    EXPECT_EQ(tabCycle(), (std::vector<std::string>{"RSB", "GSB", "BSB", "HHEX", "HEX", "R", "G", "B"}));
}

TEST_F(AccessKeyTest, EveryFunctionHasAKeyThatItsNameTells) {
    using Check = std::function<bool()>;
    const vcl::TColor white = colour::clWhite;
    const struct {
        char letter;
        unsigned more;
        const char* control;
        const char* name;
        Check done;
    } cases[] = {
        {'e', 0, "BTN", "Erweitern (Alt+E)", [&] { return window->ClientHeight() == 247; }},
        {'e', 0, "BTN", "Verkleinern (Alt+E)", [&] { return window->ClientHeight() == 127; }},
        {'t', 0, "Image1", "Farben tauschen (Alt+T)", [&] { return window->C1->Color() == colour::clBlack; }},
        {'3', 0, "Panel4", "Gespeicherte Farbe 3 (Alt+3, zurückholen Umschalt+Alt+3): #000000",
         [&] { return window->FindComponent("Panel4")->Color() == colour::clBlack && window->C2->Color() == white; }},
        {'t', 0, "Image1", "Farben tauschen (Alt+T)", [&] { return window->C1->Color() == white; }},
        {'3', kShift, "Panel4", "Gespeicherte Farbe 3 (Alt+3, zurückholen Umschalt+Alt+3): #000000",
         [&] { return window->HHEX->Text() == "#000000"; }},
        {'f', 0, "C1", "Aktuelle Farbe (Alt+F): #000000, Kontrast 1:1", [&] { return os.colorDialogCalls().size() == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + (c.more ? " with Shift" : ""));
        const vcl::TControl* control = window->FindComponent(c.control);
        EXPECT_EQ(vcl::Describe(*control).name, c.name);
        altKey(c.letter, c.more);
        EXPECT_TRUE(c.done());
    }
    const platform::AccessibleNode slot = vcl::Describe(*window->FindComponent("Panel7"));
    ASSERT_EQ(slot.actions.size(), 2u);
    EXPECT_EQ(slot.actions[0].keyBinding, "<Alt>6");
    EXPECT_EQ(slot.actions[1].keyBinding, "<Shift><Alt>6");
}

TEST_F(AccessKeyTest, ASlotStoresAndGivesBackByKeyWhileCollapsed) {
    window->RSB->SetPosition(0x12);
    altKey('6');
    EXPECT_EQ(vcl::Describe(*window->FindComponent("Panel7")).value, "#12FFFF");
    window->GSB->SetPosition(0);
    altKey('6', kShift);
    expectShows("18", "255", "255", "#12FFFF", "12FFFF");
    EXPECT_EQ(window->ClientHeight(), 127) << "still collapsed";
}

// Alt+P samples at the pointer without a button held; the arrows move the
// pointer as they do under a held button; Return keeps the colour, Escape puts
// back the one from before.
TEST_F(AccessKeyTest, TheEyedropperSamplesByKeyboardUntilReturnOrEscape) {
    for (int y = 0; y < os.desktop().height; ++y)
        for (int x = 0; x < os.desktop().width; ++x) os.desktop().at(x, y) = 0x010000u * (x & 0xFF) + 0x42u;
    for (const Key end : {Key::Enter, Key::Escape}) {
        SCOPED_TRACE(end == Key::Enter ? "Return" : "Escape");
        os.moveMouse({20, 20});
        window->RSB->SetPosition(0x33);
        const std::string before = window->HHEX->Text();
        altKey('p');
        EXPECT_FALSE(window->CUR_IMG->Visible());
        EXPECT_EQ(os.cursorName(os.currentCursor()), "TINTARA");
        os.advance(100);
        os.key(Key::Right);
        os.key(Key::Right, platform::kShift);
        os.advance(100);
        EXPECT_EQ(os.pointer().x, 31);
        EXPECT_EQ(window->HHEX->Text(), "#1E0042") << "the block's first cell, one left of the pointer";
        const std::string sampled = window->HHEX->Text();
        os.key(end);
        EXPECT_TRUE(window->CUR_IMG->Visible());
        os.advance(300);
        EXPECT_EQ(window->HHEX->Text(), end == Key::Enter ? sampled : before);
        EXPECT_EQ(window->ActiveControl(), window->RSB) << "the keys reached no slider";
    }
}

// Where the pointer cannot be moved (Xwayland), the arrows move the sampled
// point, and only until sampling ends: the magnifier's cells are then picked
// where the pointer really is.
TEST_F(AccessKeyTest, TheKeyboardsEyedropperMovesTheSampledPointOnlyWhileSampling) {
    os.refusePointerWarps(true);
    os.moveMouse({20, 20});
    altKey('p');
    os.key(Key::Right, kShift);
    EXPECT_EQ(vcl::Mouse->CursorPos().x, 30);
    os.key(Key::Enter);
    EXPECT_EQ(vcl::Mouse->CursorPos().x, 20);
}

// Sampling by keyboard ends when the user is taken away from the window, and
// the timer samples no more: Alt+F opens the colour dialog on the sampled
// colour, kept as Return keeps it, whatever the dialog's Abbrechen; another
// window activated, or an error box opened over the window, puts back the
// colour from before, as Escape does.
class KeySamplingLeftTest : public AccessKeyTest {
protected:
    void paintDesktop(std::uint32_t rgb) {
        for (int y = 0; y < os.desktop().height; ++y)
            for (int x = 0; x < os.desktop().width; ++x) os.desktop().at(x, y) = rgb;
    }
    // Samples a desktop of 123456 by keyboard, from a current colour of 33FFFF.
    void startSampling() {
        window->RSB->SetPosition(0x33);
        paintDesktop(0x123456);
        os.moveMouse({20, 700});   // clear of every window
        altKey('p');
        os.advance(100);
        ASSERT_EQ(window->HHEX->Text(), "#123456");
    }
    // The screen changes under the pointer: a sampling timer would show it.
    void expectNoMoreSampling(const char* html) {
        paintDesktop(0xABCDEF);
        os.advance(300);
        EXPECT_EQ(window->HHEX->Text(), html);
        EXPECT_TRUE(window->CUR_IMG->Visible());
        EXPECT_EQ(os.currentCursor(), 0u) << "the arrow is back";
    }
};

TEST_F(KeySamplingLeftTest, AltFTakesTheSampledColourIntoTheDialog) {
    std::string underDialog;
    os.setModalDriver([&] {
        expectNoMoreSampling("#123456");
        underDialog = window->HHEX->Text();
        os.key(Key::Escape);
        return true;
    });
    startSampling();
    altKey('f');
    ASSERT_EQ(os.colorDialogCalls().size(), 1u);
    EXPECT_EQ(os.colorDialogCalls()[0].initial, 0x123456u) << "0x00RRGGBB";
    EXPECT_EQ(underDialog, "#123456");
    expectNoMoreSampling("#123456");
}

TEST_F(KeySamplingLeftTest, AnotherWindowActivatedPutsBackTheColourFromBefore) {
    platform::WindowSpec spec;
    spec.title = "Anderes Programm";
    spec.clientSize = {200, 100};
    const platform::WindowId other = os.createWindow(spec);
    os.showWindow(other);
    startSampling();
    ASSERT_TRUE(os.focusWindow(other));
    expectNoMoreSampling("#33FFFF");
}

TEST_F(KeySamplingLeftTest, AnErrorBoxOverTheWindowPutsBackTheColourFromBefore) {
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "the platform's box" : "the built-in box");
        os.setNativeMessageBox(native);
        os.setModalDriver([&] {
            expectNoMoreSampling("#33FFFF");
            os.key(Key::Enter);
            return true;
        });
        os.setClipboardBusy(true);
        startSampling();
        altKey('h');
        os.setClipboardBusy(false);
        ASSERT_FALSE(os.messageBoxes().empty());
        EXPECT_EQ(os.messageBoxes().back().text, "Zwischenablage kann nicht geöffnet werden.");
        expectNoMoreSampling("#33FFFF");
    }
}

// A colour set by a key while sampling by keyboard (swap, a slot taken back,
// paste) ends the sampling as Return does, so the next tick cannot overwrite it.
TEST_F(KeySamplingLeftTest, AKeyThatSetsTheColourEndsSamplingFirst) {
    const struct {
        const char* what;
        std::function<void()> press;
        const char* html;
        colour::TColor second;   // 0x00BBGGRR
    } cases[] = {
        {"Alt+T swaps with the sampled colour", [&] { altKey('t'); }, "#000000", 0x563412},
        {"Shift+Alt+1 takes the slot back", [&] { altKey('1', kShift); }, "#20FFFF", colour::clBlack},
        {"Ctrl+V pastes", [&] { os.putClipboardText("#2E8B57"); os.key(Key::Character, kCtrl, 'v'); },
         "#2E8B57", colour::clBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->C2->SetColor(colour::clBlack);
        window->RSB->SetPosition(0x20);
        window->GSB->SetPosition(0xFF);
        window->BSB->SetPosition(0xFF);
        altKey('1');
        startSampling();
        c.press();
        expectNoMoreSampling(c.html);
        EXPECT_EQ(window->C2->Color(), c.second);
    }
}

TEST_F(AccessKeyTest, ReturnAndEscapeOutsideKeyboardSamplingChangeNothing) {
    window->RSB->SetPosition(0x33);
    os.key(Key::Escape);
    os.key(Key::Enter);
    os.advance(300);
    EXPECT_EQ(window->HHEX->Text(), "#33FFFF");
    EXPECT_TRUE(window->CUR_IMG->Visible());
}

TEST_F(AccessKeyTest, ABusyClipboardStillShowsItsErrorBox) {
    os.setClipboardBusy(true);
    altKey('h');
    ASSERT_EQ(os.messageBoxes().size(), 1u);
    EXPECT_EQ(os.messageBoxes().back().text, "Zwischenablage kann nicht geöffnet werden.");
}

}  // namespace
}  // namespace tintara::testing
