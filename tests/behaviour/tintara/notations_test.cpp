// Copying in other notations: a right press on either copy button, or Alt+N,
// opens a popup menu of #RRGGBB, RRGGBB, rgb(), hsl() and R, G, B; choosing
// one copies the current colour in that form as the copy buttons copy. The
// menu takes the keys while open and closes at Escape, at a press outside and
// when the window loses the activation. Left clicks do what they did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "vcl/accessible.hpp"

namespace tintara::testing {
namespace {

using platform::Key;
using platform::kAlt;
using platform::MouseButton;

// Fixture for the notation popup: it sets a colour whose channels differ, so each of the five
// notations yields a distinct text to compare against the clipboard.
class NotationMenuTest : public PickerTest {
protected:
    // The fixture's window starts on white (255, 255, 255), so only red and blue are moved here
    // and green stays at 0xFF.
    NotationMenuTest() {
        window->RSB->SetPosition(0x12);   // #12FFFF
        window->BSB->SetPosition(0x80);   // #12FF80
    }
    void expand() { clickOn(window->BTN); }
    void openByKey() { os.key(Key::Character, kAlt, 'n'); }
    vcl::TPopupMenu* menu() const { return window->NotationMenu.get(); }
    // menu() is null until the menu is first opened, so it is checked first; both the menu's own
    // state and the visibility of its platform window must agree.
    bool menuShows() const { return menu() && menu()->IsOpen() && os.window(menu()->windowId())->visible; }
    // Yields an empty string when no item is lit, for example right after the opening press is
    // released.
    std::string highlighted() const {
        const vcl::TMenuItem* item = menu()->HighlightedItem();
        return item ? item->Caption() : "";
    }
    // Components() holds the items in menu order, the same order as kCopied and
    // colour::notations().
    platform::Point itemCentre(int index) const {
        const vcl::TControl* item = menu()->Components()[static_cast<std::size_t>(index)];
        return centreOf(item);
    }

    // Worked example for the hsl entry with 18, 255, 128: max 1, min 0.0706, so L = 0.535 (54%), S
    // = 0.929 / (2 - 1.071) = 1 (100%), H = 60 * ((0.502 - 0.071) / 0.929 + 2) = 147.9, which
    // rounds to 148.
    const std::vector<std::string> kCopied{"#12FF80", "12FF80", "rgb(18, 255, 128)", "hsl(148, 100%, 54%)",
                                           "18, 255, 128"};
};

TEST_F(NotationMenuTest, ARightPressOnEitherCopyButtonOpensTheMenuAtThePointer) {
    expand();
    for (const vcl::TSpeedButton* button : {window->SpeedButton1, window->SpeedButton2}) {
        SCOPED_TRACE(button->Name);
        // The write count taken before opening shows that neither the press nor the release that
        // opens the menu touches the clipboard.
        const int writes = os.clipboardWrites();
        const platform::Point pointer = centreOf(button);
        os.moveMouse(pointer);
        os.press(MouseButton::Right);
        ASSERT_TRUE(menuShows());
        const auto& shown = *os.window(menu()->windowId());
        EXPECT_EQ(shown.spec.kind, platform::WindowKind::Menu);
        EXPECT_EQ(shown.outerTopLeft, pointer);
        EXPECT_EQ(os.activeWindow(), window->windowId()) << "the window keeps the keyboard";
        os.release(MouseButton::Right);
        EXPECT_TRUE(menuShows()) << "the release of the opening press chooses nothing";
        EXPECT_EQ(highlighted(), "");
        EXPECT_EQ(os.clipboardWrites(), writes);
        os.click(itemCentre(2));
        EXPECT_FALSE(menuShows());
        EXPECT_FALSE(os.window(menu()->windowId())->visible);
        EXPECT_EQ(os.clipboardText(), "rgb(18, 255, 128)");
        os.advance(600);
    }
}

// Press, drag onto an item, release: the release over a lit item chooses it and closes the menu,
// which is checked for each of the five items in turn.
TEST_F(NotationMenuTest, EveryNotationByPressDragAndRelease) {
    expand();
    for (int i = 0; i < static_cast<int>(kCopied.size()); ++i) {
        os.moveMouse(centreOf(window->SpeedButton2));
        os.press(MouseButton::Right);
        os.moveMouse(itemCentre(i));
        EXPECT_EQ(highlighted(), colour::notations()[static_cast<std::size_t>(i)].caption);
        os.release(MouseButton::Right);
        EXPECT_EQ(os.clipboardText(), kCopied[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(menuShows());
        os.advance(600);
    }
}

TEST_F(NotationMenuTest, AltNOpensBelowTheHtmlButtonAndTheKeysMoveAndChoose) {
    openByKey();   // collapsed: the buttons lie outside the window, the menu opens all the same
    ASSERT_TRUE(menuShows());
    // The item's position is taken while the menu is open; after Escape the pointer waits there,
    // so the reopened menu appears under a pointer that has not moved.
    const platform::Point overThirdItem = itemCentre(2);
    os.key(Key::Escape);
    os.moveMouse(overThirdItem);
    openByKey();
    os.moveMouse(overThirdItem);   // what a system may send for the window appearing under the pointer
    EXPECT_EQ(highlighted(), "#RRGGBB") << "a pointer at rest moves no highlight";
    // Up from the first item wraps to the last and Down from the last wraps to the first; Tab
    // leaves the highlight where it is and does not move the window's focus.
    const struct {
        Key key;
        const char* highlighted;
    } moves[] = {{Key::Down, "RRGGBB"}, {Key::Up, "#RRGGBB"},       {Key::Up, "R, G, B"},        {Key::Down, "#RRGGBB"},
                 {Key::End, "R, G, B"}, {Key::Home, "#RRGGBB"},     {Key::Tab, "#RRGGBB"},       {Key::Down, "RRGGBB"},
                 {Key::Down, "rgb(R, G, B)"}, {Key::Down, "hsl(H, S%, L%)"}};
    for (const auto& m : moves) {
        os.key(m.key);
        EXPECT_EQ(highlighted(), m.highlighted);
    }
    EXPECT_EQ(window->ActiveControl(), window->RSB) << "Tab went to the menu, not to the window";
    // Item 3 (hsl) is lit after the last Down and item 2 is not, so their pixels show the
    // highlight and menu colours.
    const vcl::TControl* lit = menu()->Components()[3];
    const vcl::TControl* dark = menu()->Components()[2];
    EXPECT_EQ(pixelAt(lit, 2, 2), 0x000080u) << "highlight colour";
    EXPECT_EQ(pixelAt(dark, 2, 2), 0xC0C0C0u) << "menu colour";
    os.key(Key::Enter);
    EXPECT_FALSE(menuShows());
    EXPECT_EQ(os.clipboardText(), "hsl(148, 100%, 54%)");

    openByKey();
    os.key(Key::End);
    // Space chooses the lit item just as Enter does.
    os.key(Key::Space);
    EXPECT_EQ(os.clipboardText(), "18, 255, 128");
}

TEST_F(NotationMenuTest, EscapeAPressOutsideAndLosingTheActivationCloseItWithoutCopying) {
    expand();
    platform::WindowSpec spec;
    spec.title = "Anderes Programm";
    spec.clientSize = {200, 100};
    // A second top-level window, so that activating it takes the activation from the main window.
    const platform::WindowId other = os.createWindow(spec);
    os.moveWindow(other, {900, 700});
    os.showWindow(other);
    const platform::Point onSwatch = centreOf(window->C1);
    const struct {
        const char* what;
        std::function<void()> dismiss;
    } cases[] = {
        {"Escape", [&] { os.key(Key::Escape); }},
        {"a left press on the swatch", [&] { os.click(onSwatch); }},
        {"a right press on the desktop", [&] { os.click({5, 1000}, MouseButton::Right); }},
        {"another window activated", [&] { os.focusWindow(other); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reactivated each round because the last case leaves the other window active.
        os.activate(window->windowId());
        openByKey();
        ASSERT_TRUE(menuShows());
        c.dismiss();
        EXPECT_FALSE(menuShows());
        // Closing must also release the pointer capture the open menu held.
        EXPECT_FALSE(os.captureWindow());
        os.advance(600);
    }
    // Checked once after all four cases: no dismissal copied anything.
    EXPECT_EQ(os.clipboardWrites(), 0);
    EXPECT_TRUE(os.colorDialogCalls().empty()) << "the press that closes the menu does nothing else";
    os.activate(window->windowId());
    os.key(Key::Tab);
    EXPECT_EQ(window->ActiveControl(), window->GSB) << "keys reach the window again";
}

TEST_F(NotationMenuTest, LeftClicksOnTheCopyButtonsCopyAsBeforeAndMakeNoMenu) {
    expand();
    const std::size_t windows = os.windows().size();
    clickOn(window->SpeedButton1);
    EXPECT_EQ(os.clipboardText(), "#12FF80");
    clickOn(window->SpeedButton2);
    EXPECT_EQ(os.clipboardText(), "12FF80");
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(os.windows().size(), windows);
}

// The clipboard is busy only while Enter chooses, and the error box is counted after the menu has
// already closed.
TEST_F(NotationMenuTest, ABusyClipboardGivesTheErrorBoxOnceTheMenuHasClosed) {
    openByKey();
    os.setClipboardBusy(true);
    os.key(Key::Enter);
    os.setClipboardBusy(false);
    ASSERT_EQ(os.messageBoxes().size(), 1u);
    EXPECT_EQ(os.messageBoxes().back().text, "Zwischenablage kann nicht geöffnet werden.");
    EXPECT_FALSE(menuShows());
}

class NotationMenuAt200Test : public PickerTest {
protected:
    // 192 dpi, that is twice the 96 dpi scale of 1.
    NotationMenuAt200Test() : PickerTest(192) {}
};

// At twice the scale, near the bottom right of the screen: the menu stays
// inside the work area and its items are chosen where they are drawn.
TEST_F(NotationMenuAt200Test, TheMenuKeepsToTheWorkAreaAndItsItemsToTheirPlaces) {
    clickOn(window->BTN);
    const platform::Rect desktop = platform::HeadlessPlatform::kDefaultDesktop;
    const platform::Size outer = window->OuterDeviceSize();
    // The window's bottom-right corner is put on the desktop's bottom-right corner, so a menu
    // opened at the pointer would run past the screen edge.
    window->MoveTo({desktop.right() - outer.width, desktop.bottom() - outer.height});
    os.moveMouse(centreOf(window->SpeedButton1));
    os.press(MouseButton::Right);
    os.release(MouseButton::Right);
    const vcl::TPopupMenu* menu = window->NotationMenu.get();
    ASSERT_TRUE(menu && menu->IsOpen());
    const platform::Rect shown = os.outerRect(menu->windowId());
    EXPECT_EQ(shown.intersection(desktop), shown) << "inside the screen";
    EXPECT_LT(shown.top, os.pointer().y) << "moved up to fit";
    // Height() is in unscaled units, so at scale 2 the drawn menu is twice as tall.
    EXPECT_EQ(shown.height, 2 * menu->Height());
    // Item 4 is "R, G, B"; this fixture leaves the colour at white, which gives 255, 255, 255.
    os.click(centreOf(menu->Components()[4]));
    EXPECT_EQ(os.clipboardText(), "255, 255, 255");
}

}  // namespace
}  // namespace tintara::testing
