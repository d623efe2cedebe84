// Ctrl+V takes a colour from the clipboard's text into the current colour,
// through C1 and COLORINIT like every other source; text that is no colour
// changes nothing and a short note below the swatch says so.
#include "fixture.hpp"

#include <optional>

#include "vcl/hints.hpp"

namespace tintara::testing {
namespace {

using platform::Key;
using platform::WindowKind;

// Fixture helpers: paste() fills the clipboard and presses Ctrl+V, note() finds the note a failed
// paste shows.
class PasteTest : public PickerTest {
protected:
    void paste(const std::string& text) {
        os.putClipboardText(text);
        os.key(Key::Character, platform::kCtrl, 'v');
    }
    // Returns the first visible tooltip among all platform windows, or nullopt when none shows;
    // the note is found by its kind, not by a stored id.
    std::optional<platform::WindowId> note() const {
        for (platform::WindowId id : os.windows())
            if (os.window(id)->spec.kind == WindowKind::Tooltip && os.window(id)->visible) return id;
        return std::nullopt;
    }
};

TEST_F(PasteTest, AColourOnTheClipboardBecomesTheCurrentColourInEveryView) {
    struct Case {
        const char* text;
        const char* red;
        const char* green;
        const char* blue;
        const char* html;
    };
    // Cases add whitespace and a newline, lower case, three-digit shorthand (#fa3 gives #FFAA33)
    // and rgb() in either case; html + 1 skips the '#' for the bare hex text.
    for (const Case& c : {Case{"#2E8B57", "46", "139", "87", "#2E8B57"}, Case{"ff8000", "255", "128", "0", "#FF8000"},
                          Case{"  #fa3\n", "255", "170", "51", "#FFAA33"},
                          Case{"RGB(18, 52, 171)", "18", "52", "171", "#1234AB"},
                          Case{"\trgb(0,0,0) ", "0", "0", "0", "#000000"}}) {
        paste(c.text);
        expectShows(c.red, c.green, c.blue, c.html, c.html + 1);
        EXPECT_EQ(window->RSB->Position(), std::stoi(c.red)) << c.text;
        EXPECT_EQ(window->BSB->Position(), std::stoi(c.blue)) << c.text;
        // The swatch pixel is compared with the hex digits read as 0x00RRGGBB, e.g. "2E8B57" gives
        // 0x2E8B57.
        EXPECT_EQ(pixelAt(window->C1, 12, 12), std::stoul(c.html + 1, nullptr, 16)) << c.text;
        EXPECT_FALSE(note()) << c.text;
    }
    // The last case pastes black, so C1 ends at 0.
    EXPECT_EQ(window->C1->Color(), 0x00000000);
}

TEST_F(PasteTest, TextWithoutAColourChangesNothingAndANoteSaysSo) {
    paste("#2E8B57");
    // Each bad text follows the good paste, which must survive: empty, no colour, five digits, a
    // channel over 255, two colours.
    for (const char* text : {"", "hello", "#2E8B5", "rgb(256, 0, 0)", "#2E8B57 #000000"}) {
        paste(text);
        expectShows("46", "139", "87", "#2E8B57", "2E8B57");
        ASSERT_TRUE(note()) << '"' << text << '"';
        EXPECT_EQ(app.Hints().Window().Caption(), "Keine Farbe in der Zwischenablage");
        const platform::Rect r = os.outerRect(*note());
        // The note's outer top left sits at C1's bottom left corner.
        EXPECT_EQ((platform::Point{r.left, r.top}), at(window->C1, 0, window->C1->Height()));
        // After 3000 ms the note is gone, so each case starts without one.
        os.advance(3000);
        EXPECT_FALSE(note());
    }
    EXPECT_TRUE(os.messageBoxes().empty());
}

TEST_F(PasteTest, OnlyCtrlVPastes) {
    os.putClipboardText("#2E8B57");
    // Plain v, Ctrl+Shift+V, Ctrl+Alt+V and Ctrl+B are all ignored; the text stays at the starting
    // white.
    os.key(Key::Character, 0, 'v');
    os.key(Key::Character, platform::kCtrl | platform::kShift, 'v');
    os.key(Key::Character, platform::kCtrl | platform::kAlt, 'v');
    os.key(Key::Character, platform::kCtrl, 'b');
    EXPECT_EQ(window->HHEX->Text(), "#FFFFFF");
    os.key(Key::Character, platform::kCtrl, 'v');
    EXPECT_EQ(window->HHEX->Text(), "#2E8B57");
}

TEST_F(PasteTest, ABusyClipboardIsReportedAndChangesNothing) {
    os.putClipboardText("#2E8B57");
    // A clipboard that cannot be opened gives a message box rather than the note.
    os.setClipboardBusy(true);
    os.key(Key::Character, platform::kCtrl, 'v');
    ASSERT_EQ(os.messageBoxes().size(), 1u);
    EXPECT_EQ(os.messageBoxes().back().text, "Zwischenablage kann nicht geöffnet werden.");
    EXPECT_EQ(window->HHEX->Text(), "#FFFFFF");
}

TEST_F(PasteTest, WhatWasCopiedPastesBack) {
    paste("#2E8B57");
    clickOn(window->BTN);
    clickOn(window->Image1);
    clickOn(window->SpeedButton2);   // copies 000000
    clickOn(window->Image1);
    // This paste reads what SpeedButton2 copied, not the earlier #2E8B57.
    os.key(Key::Character, platform::kCtrl, 'v');
    EXPECT_EQ(window->HHEX->Text(), "#000000");
}

}  // namespace
}  // namespace tintara::testing
