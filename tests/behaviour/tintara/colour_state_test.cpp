// The colour state as the user changes it: sliders, swatches, slots, the
// colour dialog and the copy buttons.
#include "fixture.hpp"

namespace tintara::testing {
namespace {

using platform::Key;
using platform::MouseButton;

TEST_F(PickerTest, DraggingTheGreenThumbComposesAPlainColour) {
    // The thumb starts at green 255, the right end of its travel.
    const vcl::Rect thumb = window->GSB->ThumbRect();
    os.moveMouse(at(window->GSB, thumb.left + thumb.width / 2, 5));
    os.press(MouseButton::Left);
    // Travel is the track between the two arrow buttons less the thumb's width, so moving the
    // thumb by half of it lands near the middle, about 127.
    const int travel = window->GSB->IncrementButton().left - window->GSB->DecrementButton().right() - thumb.width;
    os.moveMouse(at(window->GSB, thumb.left + thumb.width / 2 - travel / 2, 5));
    // The position is read while the button is still held, so the drag must update it before
    // release.
    const int g = window->GSB->Position();
    os.release(MouseButton::Left);
    EXPECT_GT(g, 100);
    EXPECT_LT(g, 155);
    EXPECT_EQ(window->C1->Color(), colour::compose(255, g, 255));
    EXPECT_EQ(window->G->Text(), std::to_string(g));
}

TEST_F(PickerTest, KeysMoveTheFocusedSliderAndTheViewsFollow) {
    // Focus starts on the red slider. Home gives 0, then Right and PageDown each add 1, for 2.
    os.key(Key::Home);
    expectShows("0", "255", "255", "#00FFFF", "00FFFF");
    os.key(Key::Right);
    os.key(Key::PageDown);
    EXPECT_EQ(window->RSB->Position(), 2);
    os.key(Key::Tab);
    os.key(Key::Home);
    // Green is set to 0 and then stepped 128 times, leaving blue at its starting 255.
    for (int i = 0; i < 128; ++i) os.key(Key::Right);
    EXPECT_EQ(window->C1->Color(), colour::compose(2, 128, 255));
    os.key(Key::Tab);
    os.key(Key::End);
    os.key(Key::Tab, platform::kShift);
    os.key(Key::Tab, platform::kShift);
    // Blue End keeps 255, and two Shift+Tabs return to red, whose End gives 255, so the colour is
    // #FF80FF, or 0x00FF80FF as a TColor.
    os.key(Key::End);
    EXPECT_EQ(window->HHEX->Text(), "#FF80FF");
    EXPECT_EQ(window->C1->Color(), 0x00FF80FF);
}

TEST_F(PickerTest, ArrowButtonsAndTroughStepByOneAndRepeatWhileHeld) {
    window->RSB->SetPosition(100);
    os.click(at(window->RSB, 3, 5));
    // x = 3 lies on the decrement arrow, and a click just past its right edge is in the trough;
    // both step by 1, not a page.
    EXPECT_EQ(window->RSB->Position(), 99);
    os.click(at(window->RSB, window->RSB->Width() - 3, 5));
    EXPECT_EQ(window->RSB->Position(), 100);
    os.click(at(window->RSB, window->RSB->DecrementButton().right() + 1, 5));
    EXPECT_EQ(window->RSB->Position(), 99);
    os.moveMouse(at(window->RSB, 3, 5));
    os.press(MouseButton::Left);
    // Holding the arrow for 1000 ms repeats the step many times, taking 100 below 90.
    os.advance(1000);
    os.release(MouseButton::Left);
    EXPECT_LT(window->RSB->Position(), 90);
    EXPECT_EQ(window->R->Text(), std::to_string(window->RSB->Position()));
}

// Setting the sliders inside COLORINIT re-enters SB_CHANGE once per slider that
// moves; each nested call finds the sliders where it wants them.
TEST_F(PickerTest, SynchronisingThroughTheSlidersEndsOnTheTargetColour) {
    int changes = 0;
    int depth = 0;
    int deepest = 0;
    // Each slider's handler is wrapped so that calls are counted and the nesting depth of wrapped
    // handlers is tracked.
    for (vcl::TScrollBar* bar : {window->RSB, window->GSB, window->BSB}) {
        auto wired = bar->OnChange;
        bar->OnChange = [&, wired](vcl::TObject* s) {
            ++changes;
            deepest = std::max(deepest, ++depth);
            wired(s);
            --depth;
        };
    }
    // From white all three sliders move, to 18, 52 and 171, the low, middle and high bytes of
    // 0x00AB3412. That makes three changes, and none runs inside another.
    window->C1->SetColor(0x00AB3412);
    window->COLORINIT();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(deepest, 1);
    expectShows("18", "52", "171", "#1234AB", "1234AB");
    EXPECT_EQ(window->C1->Color(), 0x00AB3412);

    changes = 0;
    // A colour with a nonzero top byte moves no slider and is kept exactly as it was set.
    window->C1->SetColor(static_cast<colour::TColor>(0x7FAB3412));
    window->COLORINIT();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(window->C1->Color(), static_cast<colour::TColor>(0x7FAB3412));
}

TEST_F(PickerTest, ASystemColourShowsItsCurrentValue) {
    window->C1->SetColor(colour::clBtnFace);
    window->COLORINIT();
    expectShows("192", "192", "192", "#C0C0C0", "C0C0C0");
    EXPECT_EQ(window->C1->Color(), 0x00C0C0C0);
}

// Each system colour the controls paint with is asked of the platform by its
// own name: a distinct value for each shows a name given to the wrong index.
TEST_F(PickerTest, EachSystemColourResolvesToThePlatformsValueOfItsName) {
    using platform::SystemColour;
    const struct {
        colour::TColor color;
        SystemColour name;
    } cases[] = {
        {colour::clBtnFace, SystemColour::ButtonFace},
        {vcl::syscolor::clBtnShadow, SystemColour::ButtonShadow},
        {vcl::syscolor::clBtnHighlight, SystemColour::ButtonHighlight},
        {vcl::syscolor::cl3DDkShadow, SystemColour::DarkShadow},
        {vcl::syscolor::cl3DLight, SystemColour::Light},
        {vcl::syscolor::clWindow, SystemColour::Window},
        {colour::clWindowText, SystemColour::WindowText},
        {vcl::syscolor::clHighlight, SystemColour::Highlight},
        {vcl::syscolor::clHighlightText, SystemColour::HighlightText},
        {vcl::syscolor::clScrollBar, SystemColour::ScrollBar},
        {vcl::syscolor::clMenu, SystemColour::Menu},
        {vcl::syscolor::clMenuText, SystemColour::MenuText},
        {vcl::syscolor::clInfoText, SystemColour::TooltipText},
        {vcl::syscolor::clInfoBk, SystemColour::TooltipBackground},
    };
    std::uint32_t rgb = 0x102030;
    // Each platform colour gets its own value, 0x112131 for the first and 0x010101 more for each
    // one after; the second loop resets rgb to derive the same sequence again.
    for (const auto& c : cases) os.setSystemColor(c.name, rgb += 0x010101);
    rgb = 0x102030;
    for (const auto& c : cases) EXPECT_EQ(vcl::ColorToRGB(c.color), colour::fromPixel(rgb += 0x010101)) << c.color;
    // Two values that are in no case above resolve to black.
    for (const auto unknown : {static_cast<colour::TColor>(0x80000001), static_cast<colour::TColor>(0xFFFFFFFF)})
        EXPECT_EQ(vcl::ColorToRGB(unknown), colour::clBlack) << unknown;
}

TEST_F(PickerTest, SwappingExchangesTheSwatchesAndTwiceRestoresThem) {
    // The fixture starts with white current and black second, so one swap gives black current, and
    // a second swap restores both.
    clickOn(window->Image1);
    EXPECT_EQ(window->C1->Color(), colour::clBlack);
    EXPECT_EQ(window->C2->Color(), colour::clWhite);
    expectShows("0", "0", "0", "#000000", "000000");
    clickOn(window->Image1);
    EXPECT_EQ(window->C1->Color(), colour::clWhite);
    EXPECT_EQ(window->C2->Color(), colour::clBlack);
}

TEST_F(PickerTest, ALeftClickStoresInASlotAndARightPressRecalls) {
    window->BTNClick(window->BTN);
    // Panel4 is held as slot3 and Panel6 as slot5; the lower area is expanded first so they can be
    // clicked.
    vcl::TPanel* slot3 = dynamic_cast<vcl::TPanel*>(window->FindComponent("Panel4"));
    vcl::TPanel* slot5 = dynamic_cast<vcl::TPanel*>(window->FindComponent("Panel6"));
    window->C1->SetColor(0x00123456);
    window->COLORINIT();
    clickOn(slot3);
    EXPECT_EQ(slot3->Color(), 0x00123456);

    window->C1->SetColor(colour::clWhite);
    window->COLORINIT();
    os.moveMouse(centreOf(slot3));
    os.press(MouseButton::Right);
    // The slot's colour is taken back on the right press itself, before release, and the slot
    // keeps it; HEX shows 563412, its bytes from lowest to highest.
    EXPECT_EQ(window->C1->Color(), 0x00123456);
    os.release(MouseButton::Right);
    EXPECT_EQ(slot3->Color(), 0x00123456);
    EXPECT_EQ(window->HEX->Text(), "563412");

    // Panel6 was never stored into, and right-clicking it gives black, the colour it holds.
    clickOn(slot5, MouseButton::Right);
    EXPECT_EQ(window->C1->Color(), colour::clBlack);
    EXPECT_EQ(slot5->Color(), colour::clBlack);
}

TEST_F(PickerTest, ADoubleClickOnASlotStoresOnce) {
    window->BTNClick(window->BTN);
    vcl::TPanel* slot = dynamic_cast<vcl::TPanel*>(window->FindComponent("Panel2"));
    int stores = 0;
    auto wired = slot->OnClick;
    slot->OnClick = [&, wired](vcl::TObject* s) {
        ++stores;
        wired(s);
    };
    // Two clicks on the same spot with no time advanced between them make a double click, and that
    // must store only once.
    os.click(centreOf(slot));
    os.click(centreOf(slot));
    EXPECT_EQ(stores, 1);
}

TEST_F(PickerTest, TheColourDialogPreselectsAndTakesTheChoiceOnlyOnOk) {
    window->C1->SetColor(colour::clBtnFace);
    platform::CustomColours custom{};
    custom.fill(0x00010203);
    os.queueColorAnswer(0x001234AB, custom);
    clickOn(window->C1);
    ASSERT_EQ(os.colorDialogCalls().size(), 1u);
    // The dialog opens on the resolved system colour, not the system-colour value, and the first
    // call passes every custom colour as 0xFFFFFFFF.
    EXPECT_EQ(os.colorDialogCalls()[0].initial, 0x00C0C0C0u);
    for (std::uint32_t c : os.colorDialogCalls()[0].custom) EXPECT_EQ(c, 0xFFFFFFFFu);
    // The dialog's 0x001234AB comes back as the TColor 0x00AB3412, so the texts read #1234AB.
    EXPECT_EQ(window->C1->Color(), 0x00AB3412);
    expectShows("18", "52", "171", "#1234AB", "1234AB");

    platform::CustomColours ignored{};
    // A cancelled dialog leaves the colour and the texts as they were.
    os.queueColorAnswer(std::nullopt, ignored);
    clickOn(window->C1);
    EXPECT_EQ(window->C1->Color(), 0x00AB3412);
    expectShows("18", "52", "171", "#1234AB", "1234AB");

    os.queueColorAnswer(0x00000000);
    clickOn(window->C1);
    ASSERT_EQ(os.colorDialogCalls().size(), 3u);
    // The third call gets the custom colours returned by the first call, not those queued with the
    // cancel, and opens on the current colour in the dialog's byte order.
    EXPECT_EQ(os.colorDialogCalls()[2].custom, custom);
    EXPECT_EQ(os.colorDialogCalls()[2].initial, 0x001234ABu);
}

TEST_F(PickerTest, CopyButtonsPutTheShownTexts) {
    window->BTNClick(window->BTN);
    clickOn(window->SpeedButton1);
    EXPECT_EQ(os.clipboardText(), "#FFFFFF");
    clickOn(window->SpeedButton2);
    EXPECT_EQ(os.clipboardText(), "FFFFFF");
}

TEST_F(PickerTest, ABusyClipboardIsReportedAndChangesNothing) {
    window->BTNClick(window->BTN);
    // The hex text is copied first, so the clipboard holds FFFFFF before it becomes busy.
    clickOn(window->SpeedButton2);
    os.setClipboardBusy(true);
    clickOn(window->SpeedButton1);
    ASSERT_EQ(os.messageBoxes().size(), 1u);
    EXPECT_EQ(os.messageBoxes()[0].text, "Zwischenablage kann nicht geöffnet werden.");
    EXPECT_EQ(os.messageBoxes()[0].caption, "tintara");
    // The failed copy leaves the earlier clipboard text and the colour unchanged.
    EXPECT_EQ(os.clipboardText(), "FFFFFF");
    EXPECT_EQ(window->C1->Color(), colour::clWhite);
    expectShows("255", "255", "255", "#FFFFFF", "FFFFFF");
}

// The error box of a failed copy opens from the button's click. Once it is
// closed, with the pointer moved away meanwhile, the button is at rest again;
// back under the pointer it shows the raised hover edge, not a held one.
TEST_F(PickerTest, AfterTheBusyClipboardBoxTheCopyButtonIsAtRest) {
    window->BTNClick(window->BTN);
    os.setClipboardBusy(true);
    // With a non-native box, the modal driver runs inside the box's loop: it moves the pointer
    // away and closes the box with Enter.
    os.setNativeMessageBox(false);
    os.setModalDriver([&] {
        os.moveMouse({10, 10});
        os.key(Key::Enter);
        return true;
    });
    clickOn(window->SpeedButton1);
    ASSERT_EQ(os.messageBoxes().size(), 1u);
    EXPECT_FALSE(window->SpeedButton1->Down());
    EXPECT_FALSE(window->SpeedButton1->Hot());
    // The bottom-right corner: the face at rest, shadow when raised, white when held.
    EXPECT_EQ(pixelAt(window->SpeedButton1, 24, 21), 0x00C0C0C0u);
    os.moveMouse(centreOf(window->SpeedButton1));
    EXPECT_EQ(pixelAt(window->SpeedButton1, 24, 21), 0x00808080u);
}

// Expanding makes HHEX reachable; three Tabs reach it, and focusing it by Tab selects its whole
// text, so Ctrl+C copies #FFFFFF.
TEST_F(PickerTest, AReadOnlyEditSelectsItsTextOnTabAndCopiesItWithCtrlC) {
    clickOn(window->BTN);
    for (int i = 0; i < 3; ++i) os.key(Key::Tab);
    EXPECT_TRUE(window->HHEX->Focused());
    os.key(Key::Character, platform::kCtrl, 'c');
    EXPECT_EQ(os.clipboardText(), "#FFFFFF");
    os.key(Key::Home);
    // Home and then two Shift+Right presses select the first two characters, so only #F is copied
    // and the text stays unchanged.
    os.key(Key::Right, platform::kShift);
    os.key(Key::Right, platform::kShift);
    os.key(Key::Character, platform::kCtrl, 'c');
    EXPECT_EQ(os.clipboardText(), "#F");
    EXPECT_EQ(window->HHEX->Text(), "#FFFFFF");
}

}  // namespace
}  // namespace tintara::testing
