// The built-in message box: caption, stop icon, every line of the text, the
// ways to close it, and the error box reaching it when the platform has none.
#include "fixture.hpp"

namespace dialogs_test {
namespace {

constexpr std::uint32_t kStopRed = 0xFF0000;

using MessageBoxTest = DialogTest;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

TEST_F(MessageBoxTest, ShowsCaptionIconAndEveryLineOneBelowTheOther) {
    const std::vector<std::vector<std::string>> texts = {
        {"Zwischenablage kann nicht geöffnet werden."},
        {"Win32-Fehler. Code: 5.", "Zugriff verweigert."},
        {"oben", "", "unten"},
        {"Eine Win32-API-Funktion ist fehlgeschlagen, weil der Zeiger auf einem anderen Desktop liegt, "
         "und diese Zeile ist breiter als jedes Mindestmaß."},
    };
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
                           if (lines[i].empty()) continue;
                           const std::optional<Point> at = findText(lines[i]);
                           ASSERT_TRUE(at) << lines[i];
                           if (!first) first = at;
                           EXPECT_EQ(at->x, first->x) << "left aligned";
                           EXPECT_EQ(at->y - first->y, static_cast<int>(i) * lineHeight);
                       }
                   },
                   [&] { os.key(Key::Enter); }});
        vcl::RunBuiltInMessageBox(main, text, "Titel");
        EXPECT_FALSE(outlived);
    }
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
        const std::size_t windowsBefore = os.windows().size();
        whileOpen({[&] { closing.act(); }});
        vcl::RunBuiltInMessageBox(main, "Text", "Titel");
        EXPECT_FALSE(outlived);
        EXPECT_EQ(os.windows().size(), windowsBefore);
    }
}

TEST_F(MessageBoxTest, OtherKeysLeaveItOpen) {
    whileOpen({[&] { os.key(Key::Character, 0, 'a'); }, [&] { os.key(Key::Tab); }, [&] { EXPECT_NE(dialog(), 0u); }});
    vcl::RunBuiltInMessageBox(main, "Text", "Titel");
    EXPECT_TRUE(outlived);
}

TEST_F(MessageBoxTest, TheErrorBoxUsesItWhenThePlatformHasNone) {
    os.setNativeMessageBox(false);
    whileOpen({[&] {
                   EXPECT_EQ(shown().title, app.Title());
                   EXPECT_TRUE(findText("Zwischenablage kann nicht geöffnet werden."));
               },
               [&] { os.key(Key::Enter); }});
    app.ShowException("Zwischenablage kann nicht geöffnet werden");
    EXPECT_FALSE(outlived);
    EXPECT_TRUE(os.window(main->windowId())->enabled);
}

}  // namespace
}  // namespace dialogs_test
