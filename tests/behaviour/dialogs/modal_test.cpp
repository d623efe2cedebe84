// What both built-in dialogs share as modal boxes: where they open, that the
// rest of the program takes no input while they are open, and that timers tick.
#include "fixture.hpp"

#include "vcl/timer.hpp"

namespace dialogs_test {
namespace {

struct Dialog {
    const char* name;
    std::function<void(vcl::TForm* owner)> open;
};

const std::vector<Dialog>& bothDialogs() {
    static const std::vector<Dialog> dialogs = {
        {"colour chooser",
         [](vcl::TForm* owner) {
             std::uint32_t colour = 0;
             Custom custom = allUnset();
             vcl::RunBuiltInColorChooser(owner, colour, custom);
         }},
        {"message box", [](vcl::TForm* owner) { vcl::RunBuiltInMessageBox(owner, "Text", "Titel"); }},
    };
    return dialogs;
}

// A desktop of two monitors, the second neither at the origin nor as tall as the desktop,
// with the main form on the second.
constexpr Rect kDesktop{0, 0, 2880, 1024};
constexpr Rect kPrimary{0, 0, 1280, 1024};
constexpr Rect kSecond{1280, 124, 1600, 900};

class PlacementTest : public DialogTest {
protected:
    PlacementTest() : DialogTest(kDesktop, {kPrimary, kSecond}, {1500, 400}) {}

    platform::Size outerSize() {
        const platform::Insets frame = os.frameInsets(dialog());
        return {shown().clientSize.width + frame.left + frame.right, shown().clientSize.height + frame.top + frame.bottom};
    }
};

TEST_F(PlacementTest, ADialogOpensCentredAThirdDownTheMainFormsMonitor) {
    for (const Dialog& d : bothDialogs()) {
        SCOPED_TRACE(d.name);
        Point at;
        Point expected;
        whileOpen({[&] {
                       at = shown().outerTopLeft;
                       const platform::Size outer = outerSize();
                       expected = {kSecond.left + (kSecond.width - outer.width) / 2,
                                   kSecond.top + (kSecond.height - outer.height) / 3};
                   },
                   [&] { os.key(Key::Escape); }});
        d.open(main);
        EXPECT_EQ(at, expected);
    }
}

TEST_F(PlacementTest, WithoutAnOwnerADialogOpensCentredOnTheDesktop) {
    for (const Dialog& d : bothDialogs()) {
        SCOPED_TRACE(d.name);
        Point at;
        Point expected;
        whileOpen({[&] {
                       at = shown().outerTopLeft;
                       const platform::Size outer = outerSize();
                       expected = {kDesktop.left + (kDesktop.width - outer.width) / 2,
                                   kDesktop.top + (kDesktop.height - outer.height) / 2};
                   },
                   [&] { os.key(Key::Escape); }});
        d.open(nullptr);
        EXPECT_EQ(at, expected);
    }
}

using ModalTest = DialogTest;

TEST_F(ModalTest, WhileOpenTimersTickAndOnlyTheDialogTakesInput) {
    for (const Dialog& d : bothDialogs()) {
        SCOPED_TRACE(d.name);
        int ticks = 0;
        vcl::TTimer timer;
        timer.SetInterval(100);
        timer.SetOnTimer([&](vcl::TObject*) { ++ticks; });
        whileOpen({[&] {
                       EXPECT_TRUE(shown().active);
                       EXPECT_FALSE(os.window(main->windowId())->enabled);
                       os.advance(250);
                   },
                   [&] { os.key(Key::Escape); }});
        d.open(main);
        EXPECT_FALSE(outlived);
        EXPECT_EQ(ticks, 2);
        EXPECT_TRUE(os.window(main->windowId())->enabled);
        EXPECT_TRUE(main->Enabled());
    }
}

TEST_F(ModalTest, AnErrorBoxOverTheChooserHandsItBackWorking) {
    os.setClipboardBusy(true);
    os.setNativeMessageBox(false);
    platform::WindowId chooser = 0;
    std::uint32_t colour = bgr(0x785634);
    Custom custom = allUnset();
    whileOpen({[&] { chooser = dialog(); },
               [&] { os.key(Key::Tab); },
               [&] { os.key(Key::Tab); },
               [&] { os.key(Key::Tab); },
               [&] { os.key(Key::Character, platform::kCtrl, 'c'); },
               [&] {
                   EXPECT_NE(dialog(), chooser);
                   EXPECT_EQ(shown().title, app.Title());
                   EXPECT_FALSE(os.window(chooser)->enabled);
                   os.key(Key::Enter);
               },
               [&] {
                   EXPECT_EQ(dialog(), chooser);
                   EXPECT_TRUE(os.window(chooser)->enabled);
                   clickText("OK");
               }});
    EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
    EXPECT_FALSE(outlived);
    ASSERT_EQ(os.messageBoxes().size(), 1u);
    EXPECT_EQ(os.messageBoxes()[0].text, "Zwischenablage kann nicht geöffnet werden.");
    EXPECT_EQ(colour, bgr(0x785634));
}

}  // namespace
}  // namespace dialogs_test
