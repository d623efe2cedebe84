// The keyboard reaches what a screen reader names by an access key: Alt+H and
// Alt+X copy, Alt+V switches stay-on-top, wherever the focus is and whether or
// not the window is expanded; the Tab cycle stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"

namespace tintara::testing {
namespace {

using platform::Key;
using platform::kAlt;
using platform::kCtrl;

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

TEST_F(AccessKeyTest, ABusyClipboardStillShowsItsErrorBox) {
    os.setClipboardBusy(true);
    altKey('h');
    ASSERT_EQ(os.messageBoxes().size(), 1u);
    EXPECT_EQ(os.messageBoxes().back().text, "Zwischenablage kann nicht geöffnet werden.");
}

}  // namespace
}  // namespace tintara::testing
