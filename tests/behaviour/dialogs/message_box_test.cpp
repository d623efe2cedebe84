// The built-in message box: caption, stop icon, every line of the text, the
// ways to close it, and the error box reaching it when the platform has none.
#include "fixture.hpp"

namespace dialogs_test {
namespace {

constexpr std::uint32_t kStopRed = 0xFF0000;

using MessageBoxTest = DialogTest;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    // Puts a line feed only between lines, so {"oben", "", "unten"} becomes "oben\n\nunten", with
    // no leading or trailing feed.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

TEST_F(MessageBoxTest, ShowsCaptionIconAndEveryLineOneBelowTheOther) {
    const std::vector<std::vector<std::string>> texts = {
        {"Zwischenablage kann nicht geöffnet werden."},
        {"Win32-Fehler. Code: 5.", "Zugriff verweigert."},
        {"oben", "", "unten"},
        {"Eine Win32-API-Funktion ist fehlgeschlagen, und diese Zeile ist breiter als jedes Mindestmaß."},
    };
    // The height of the empty string in the default font serves as one line's height for every
    // offset checked below.
    const int lineHeight = os.measureText(vcl::TFont{}.spec(), "").height;
    for (const std::vector<std::string>& lines : texts) {
        const std::string text = joined(lines);
        SCOPED_TRACE(text);
        whileOpen({[&] {
                       EXPECT_EQ(shown().title, "Titel");
                       EXPECT_TRUE(findColour(kStopRed));
                       EXPECT_TRUE(findText("OK"));
                       std::optional<Point> first;
                       for (std::size_t i = 0; i < lines.size(); ++i) {
                           // An empty line shows no text to find, but it still counts in i, so
                           // "unten" is expected two line heights below "oben".
                           if (lines[i].empty()) continue;
                           const std::optional<Point> at = findText(lines[i]);
                           ASSERT_TRUE(at) << lines[i];
                           if (!first) first = at;
                           EXPECT_EQ(at->x, first->x) << "left aligned";
                           // Offsets are measured from the first non-empty line, which is index 0
                           // in every case here; for {"Win32-Fehler. Code: 5.", "Zugriff
                           // verweigert."} the second line must lie exactly one lineHeight lower.
                           EXPECT_EQ(at->y - first->y, static_cast<int>(i) * lineHeight);
                       }
                   },
                   [&] { os.key(Key::Enter); }});
        vcl::RunBuiltInMessageBox(main, text, "Titel");
        EXPECT_FALSE(outlived);
    }
}

// A wide primary monitor and a narrow one to its right.
class WrappingTest : public DialogTest {
protected:
    // The desktop's 2080 width is the 1280 primary plus the 800 narrow monitor, which starts at x
    // 1280 and is only 600 tall.
    WrappingTest() : DialogTest({0, 0, 2080, 1024}, {{0, 0, 1280, 1024}, {1280, 0, 800, 600}}) {}
};

constexpr const char* kLongMessage =
    "Dieser X-Server läuft unter einem Wayland-Compositor, der X-Programmen das Lesen des Bildschirms "
    "nicht erlaubt: die Pipette sieht außerhalb ihrer eigenen Fenster nur Schwarz.";

TEST_F(WrappingTest, LongTextWrapsToAboutHalfItsMonitorsWidth) {
    // widest is half of each monitor's width: 1280 / 2 = 640 and 800 / 2 = 400.
    const struct {
        const char* name;
        Point mainAt;
        int widest;
    } monitors[] = {{"primary", {100, 100}, 640}, {"narrow", {1400, 100}, 400}};
    const int lineHeight = os.measureText(vcl::TFont{}.spec(), "").height;
    for (const auto& monitor : monitors) {
        SCOPED_TRACE(monitor.name);
        // {100, 100} lies on the primary, {1400, 100} inside the narrow monitor's 1280..2080 span,
        // so the width limit follows the monitor the main form is on.
        main->MoveTo(monitor.mainAt);
        whileOpen({[&] {
                       EXPECT_LE(shown().clientSize.width, monitor.widest);
                       const std::optional<Point> first = findText("Dieser");
                       const std::optional<Point> last = findText("Schwarz.");
                       ASSERT_TRUE(first && last);
                       // The last word lying at least one line below the first shows that the text
                       // was wrapped, whatever the number of lines.
                       EXPECT_GE(last->y - first->y, lineHeight);
                       for (const char* word : {"Wayland-Compositor,", "X-Programmen", "Bildschirms", "Pipette"})
                           EXPECT_TRUE(findText(word)) << word;
                   },
                   [&] { os.key(Key::Enter); }});
        vcl::RunBuiltInMessageBox(main, kLongMessage, "Titel");
        EXPECT_FALSE(outlived);
    }
}

TEST_F(WrappingTest, LineFeedsStayAndAWordWiderThanTheLineIsBroken) {
    // Sent twice in a row, this gives 240 characters with no space, wider than the 640 limit, so
    // the box has to break inside the word.
    const std::string path(120, 'x');
    const int lineHeight = os.measureText(vcl::TFont{}.spec(), "").height;
    whileOpen({[&] {
                   const std::optional<Point> heading = findText("Kurz.");
                   const std::optional<Point> next = findText("Dieser X-Server");
                   ASSERT_TRUE(heading && next);
                   EXPECT_EQ(next->x, heading->x);
                   // The explicit line feed after "Kurz." puts the next text exactly one line
                   // lower, not merged into the wrapped paragraph.
                   EXPECT_EQ(next->y - heading->y, lineHeight);
                   EXPECT_TRUE(findText("Datei:"));
                   EXPECT_TRUE(findText(path.substr(0, 40)));
                   EXPECT_LE(shown().clientSize.width, 640);
               },
               [&] { os.key(Key::Enter); }});
    vcl::RunBuiltInMessageBox(main, std::string("Kurz.\n") + kLongMessage + "\nDatei: " + path + path, "Titel");
    EXPECT_FALSE(outlived);
}

TEST_F(MessageBoxTest, ClosesByEnterEscapeSpaceTheCloseButtonAndOk) {
    const std::vector<Way> closings = {
        {"Enter", [this] { os.key(Key::Enter); }},
        {"Escape", [this] { os.key(Key::Escape); }},
        {"Space", [this] { os.key(Key::Space); }},
        {"close button", [this] { os.closeWindow(dialog()); }},
        {"OK button", [this] { clickText("OK"); }},
    };
    for (const Way& closing : closings) {
        SCOPED_TRACE(closing.name);
        // Counting windows before and after shows that closing leaves no window behind, whichever
        // way is used.
        const std::size_t windowsBefore = os.windows().size();
        whileOpen({[&] { closing.act(); }});
        vcl::RunBuiltInMessageBox(main, "Text", "Titel");
        EXPECT_FALSE(outlived);
        EXPECT_EQ(os.windows().size(), windowsBefore);
    }
}

TEST_F(MessageBoxTest, OtherKeysLeaveItOpen) {
    // The third step only runs if neither the character nor Tab closed the box, and it checks that
    // a dialog is still there.
    whileOpen({[&] { os.key(Key::Character, 0, 'a'); }, [&] { os.key(Key::Tab); }, [&] { EXPECT_NE(dialog(), 0u); }});
    vcl::RunBuiltInMessageBox(main, "Text", "Titel");
    // Unlike the other tests, outlived is expected here, since no queued step closes the box.
    EXPECT_TRUE(outlived);
}

TEST_F(MessageBoxTest, TheErrorBoxUsesItWhenThePlatformHasNone) {
    // With no platform box, ShowException has to fall back on the built-in one.
    os.setNativeMessageBox(false);
    whileOpen({[&] {
                   EXPECT_EQ(shown().title, app.Title());
                   // The text is passed without a full stop and is expected to be shown with one.
                   EXPECT_TRUE(findText("Zwischenablage kann nicht geöffnet werden."));
               },
               [&] { os.key(Key::Enter); }});
    app.ShowException("Zwischenablage kann nicht geöffnet werden");
    EXPECT_FALSE(outlived);
    // Once the box closes, the main window has to take input again.
    EXPECT_TRUE(os.window(main->windowId())->enabled);
}

}  // namespace
}  // namespace dialogs_test
