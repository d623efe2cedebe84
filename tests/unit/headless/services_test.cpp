// Tests of the headless backend's system services: clipboard, native
// dialogs, system colours, cursors and the pointer-position failure.
#include <gtest/gtest.h>

#include "tests/unit/headless/fixture.hpp"

namespace headless_test {
namespace {

// A busy clipboard makes setClipboardText return false and leaves the earlier text in place.
// clipboardWrites counts only the writes that succeeded: it stays at 1 after the refusal and
// reaches 2 once the clipboard is free again.
TEST(ClipboardTest, BusyClipboardRefusesAndKeepsTheText) {
    HeadlessPlatform platform;
    EXPECT_TRUE(platform.setClipboardText(1, "#1234AB"));
    platform.setClipboardBusy(true);
    EXPECT_FALSE(platform.setClipboardText(1, "1234AB"));
    EXPECT_EQ(platform.clipboardText(), "#1234AB");
    EXPECT_EQ(platform.clipboardWrites(), 1);
    platform.setClipboardBusy(false);
    EXPECT_TRUE(platform.setClipboardText(1, "1234AB"));
    EXPECT_EQ(platform.clipboardText(), "1234AB");
    EXPECT_EQ(platform.clipboardWrites(), 2);
}

// Each chooseColor call takes the front queued answer. A colour with a custom array overwrites
// both, and a nullopt answer acts as Cancel, returning false and changing nothing. Once the queue
// is empty, the call returns nullopt, meaning no native dialog was shown. Every call is recorded
// with its owner, its initial colour and the custom array it was given.
TEST(ColorDialogTest, AnswersInQueueOrderThenNoNativeDialog) {
    HeadlessPlatform platform;
    CustomColours customAfter{};
    customAfter[3] = 0x00112233;
    platform.queueColorAnswer(0x00ABCDEF, customAfter);
    platform.queueColorAnswer(std::nullopt);

    std::uint32_t colour = 0x00FFFFFF;
    CustomColours custom{};
    custom[0] = 0x00000001;
    EXPECT_EQ(platform.chooseColor(7, colour, custom), std::optional<bool>(true));
    EXPECT_EQ(colour, 0x00ABCDEFu);
    EXPECT_EQ(custom, customAfter);

    custom[0] = 0x00000002;
    // Cancel keeps both the colour chosen before and the caller's own edit to custom[0].
    EXPECT_EQ(platform.chooseColor(7, colour, custom), std::optional<bool>(false));   // Cancel
    EXPECT_EQ(colour, 0x00ABCDEFu);
    EXPECT_EQ(custom[0], 0x00000002u);

    // The queue is now empty, so the result is nullopt rather than false. This keeps "no dialog"
    // apart from a cancel.
    EXPECT_EQ(platform.chooseColor(8, colour, custom), std::nullopt);

    const auto& calls = platform.colorDialogCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].owner, 7u);
    EXPECT_EQ(calls[0].initial, 0x00FFFFFFu);
    EXPECT_EQ(calls[0].custom[0], 0x00000001u);   // as passed in, not as answered
    // The second call starts from the first answer's colour and custom array, since the first call
    // wrote them back into the caller's variables.
    EXPECT_EQ(calls[1].initial, 0x00ABCDEFu);
    EXPECT_EQ(calls[1].custom[3], 0x00112233u);
    EXPECT_EQ(calls[2].owner, 8u);
}

// An answer queued with a colour only still reports true and sets the colour. It leaves the
// caller's custom array as filled, checked here at its last index.
TEST(ColorDialogTest, AnswerWithoutCustomColoursLeavesThemAlone) {
    HeadlessPlatform platform;
    platform.queueColorAnswer(0x00000080);
    std::uint32_t colour = 0;
    CustomColours custom{};
    custom.fill(0x00C0C0C0);
    EXPECT_EQ(platform.chooseColor(1, colour, custom), std::optional<bool>(true));
    EXPECT_EQ(colour, 0x00000080u);
    EXPECT_EQ(custom[15], 0x00C0C0C0u);
}

// messageBox returns true while native boxes are on and false after setNativeMessageBox(false).
// Both calls are still recorded in order, with owner, text and caption.
TEST(MessageBoxTest, NativeBoxesAreRecordedAndCanBeSwitchedOff) {
    HeadlessPlatform platform;
    EXPECT_TRUE(platform.messageBox(3, "Zwischenablage kann nicht geöffnet werden.", "Tintara"));
    platform.setNativeMessageBox(false);
    EXPECT_FALSE(platform.messageBox(0, "second", "caption"));
    const auto& boxes = platform.messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, 3u);
    EXPECT_EQ(boxes[0].text, "Zwischenablage kann nicht geöffnet werden.");
    EXPECT_EQ(boxes[0].caption, "Tintara");
    EXPECT_EQ(boxes[1].text, "second");
}

// systemColor reports the classic values until setSystemColor replaces a single entry. The other
// entries keep their classic values.
TEST(SystemColorTest, ClassicSchemeUntilTheTestSetsAnother) {
    HeadlessPlatform platform;
    const struct {
        SystemColour colour;
        std::uint32_t rgb;
    } cases[] = {
        {SystemColour::ButtonFace, 0xC0C0C0}, {SystemColour::Window, 0xFFFFFF},
        {SystemColour::WindowText, 0x000000}, {SystemColour::Highlight, 0x000080},
        {SystemColour::TooltipBackground, 0xFFFFE1},
    };
    // The colour's number is streamed so that a failing case can be identified.
    for (const auto& c : cases) EXPECT_EQ(platform.systemColor(c.colour), c.rgb) << static_cast<int>(c.colour);
    platform.setSystemColor(SystemColour::ButtonFace, 0xECE9D8);
    EXPECT_EQ(platform.systemColor(SystemColour::ButtonFace), 0xECE9D8u);
    EXPECT_EQ(platform.systemColor(SystemColour::Window), 0xFFFFFFu);
}

// Loading the same cursor name twice returns the same nonzero id. cursorName and cursorImage map
// that id back to its name and decoded image (32 wide, hotspot at 0,0). Id 0 has no name.
TEST(CursorTest, EmbeddedCursorLoadsOnceUnderItsName) {
    HeadlessPlatform platform;
    const CursorId eyedropper = platform.loadCursor("TINTARA");
    ASSERT_NE(eyedropper, 0u);
    EXPECT_EQ(platform.loadCursor("TINTARA"), eyedropper);
    EXPECT_EQ(platform.cursorName(eyedropper), "TINTARA");
    const resources::Image* image = platform.cursorImage(eyedropper);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->hotspotX, 0);
    EXPECT_EQ(image->hotspotY, 0);

    platform.setCursor(eyedropper);
    EXPECT_EQ(platform.currentCursor(), eyedropper);
    EXPECT_EQ(platform.cursorName(0), "");
}

// Id 0 is the failure value in three cases: an unknown name, a resource that is not a cursor, and
// a forced failure. Clearing the forced failure lets the same name load again.
TEST(CursorTest, UnknownUndecodableAndFailedLoadsGiveZero) {
    HeadlessPlatform platform;
    EXPECT_EQ(platform.loadCursor("NO_SUCH_CURSOR"), 0u);
    EXPECT_EQ(platform.loadCursor("CUR_IMG"), 0u);   // a bitmap, not a cursor
    platform.failCursorLoad(true);
    EXPECT_EQ(platform.loadCursor("TINTARA"), 0u);
    platform.failCursorLoad(false);
    EXPECT_NE(platform.loadCursor("TINTARA"), 0u);
}

// cursorPos reports the pointer set by moveMouse. After failCursorPos it reports ok=false with the
// given code and text, until it is cleared with nullopt.
TEST(CursorPosTest, ReportsThePointerOrTheFailure) {
    HeadlessPlatform platform;
    platform.moveMouse({12, 34});
    PointerResult result = platform.cursorPos();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.position, (Point{12, 34}));

    platform.failCursorPos(OsError{5, "Zugriff verweigert"});
    result = platform.cursorPos();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.code, 5);
    EXPECT_EQ(result.error.text, "Zugriff verweigert");

    platform.failCursorPos(std::nullopt);
    EXPECT_TRUE(platform.cursorPos().ok);
}

}  // namespace
}  // namespace headless_test
