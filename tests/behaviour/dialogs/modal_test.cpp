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

// Desktops of two monitors with the main form on the second one, which is
// neither at the origin nor as tall as the desktop: right of the primary, and
// left of and above it, where every coordinate of it is negative.
struct Layout {
    const char* name;
    Rect desktop;
    Rect primary;
    Rect second;
};
const Layout kLayouts[] = {
    {"SecondRightOfThePrimary", {0, 0, 2880, 1024}, {0, 0, 1280, 1024}, {1280, 124, 1600, 900}},
    {"SecondLeftOfAndAboveThePrimary", {-1600, -300, 2880, 1324}, {0, 0, 1280, 1024}, {-1600, -300, 1600, 900}},
};

Point centreOf(const Rect& r) { return {r.left + r.width / 2, r.top + r.height / 2}; }

class PlacementTest : public DialogTest, public ::testing::WithParamInterface<Layout> {
protected:
    PlacementTest()
        : DialogTest(GetParam().desktop, {GetParam().primary, GetParam().second}, centreOf(GetParam().second)) {}

    // Where the dialog that open() shows stood, frame included, while it was
    // open; closeKey closes it.
    Rect placementOf(const std::function<void()>& open, Key closeKey = Key::Escape) {
        Rect placed;
        whileOpen({[&] { placed = os.outerRect(dialog()); }, [&] { os.key(closeKey); }});
        open();
        return placed;
    }
    static Point centredAThirdDown(const Rect& area, const Rect& outer) {
        return {area.left + (area.width - outer.width) / 2, area.top + (area.height - outer.height) / 3};
    }
    static Point centred(const Rect& area, const Rect& outer) {
        return {area.left + (area.width - outer.width) / 2, area.top + (area.height - outer.height) / 2};
    }
    static Point topLeftOf(const Rect& r) { return {r.left, r.top}; }
};

TEST_P(PlacementTest, ADialogOpensCentredAThirdDownTheMainFormsMonitor) {
    for (const Dialog& d : bothDialogs()) {
        SCOPED_TRACE(d.name);
        const Rect placed = placementOf([&] { d.open(main); });
        EXPECT_EQ(topLeftOf(placed), centredAThirdDown(GetParam().second, placed));
    }
}

TEST_P(PlacementTest, WithoutAnOwnerADialogOpensCentredOnTheDesktop) {
    for (const Dialog& d : bothDialogs()) {
        SCOPED_TRACE(d.name);
        const Rect placed = placementOf([&] { d.open(nullptr); });
        EXPECT_EQ(topLeftOf(placed), centred(GetParam().desktop, placed));
    }
}

// The error box belongs to the active window: on the platform's own box as its
// owner, on the built-in one by opening on that window's monitor.
TEST_P(PlacementTest, TheErrorBoxOpensOnTheActiveWindowsMonitor) {
    auto* other = app.CreateForm<vcl::TForm>(vcl::TBorderStyle::bsToolWindow, 200, 100);
    other->MoveTo(centreOf(GetParam().primary));
    other->ShowWindow();
    os.activate(other->windowId());

    app.ShowException("Nicht auf dem Hauptfenster");
    ASSERT_EQ(os.messageBoxes().size(), 1u);
    EXPECT_EQ(os.messageBoxes()[0].owner, other->windowId());

    os.setNativeMessageBox(false);
    const Rect placed = placementOf([&] { app.ShowException("Nicht auf dem Hauptfenster"); }, Key::Enter);
    EXPECT_EQ(topLeftOf(placed), centredAThirdDown(GetParam().primary, placed));
}

INSTANTIATE_TEST_SUITE_P(TwoMonitors, PlacementTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& layout) { return layout.param.name; });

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

// The active form is told once that the user left it: when another window
// takes the activation, and when a box opens over it, the platform's box
// (which this platform lets take no focus) or a built-in one (which takes the
// focus from the form it disabled); a box over another window tells it nothing.
TEST_F(ModalTest, TheActiveFormIsToldOnceThatTheUserLeftIt) {
    auto* other = app.CreateForm<vcl::TForm>(vcl::TBorderStyle::bsToolWindow, 200, 100);
    other->ShowWindow();
    int told = 0;
    main->OnDeactivate = [&](vcl::TObject*) { ++told; };
    auto box = [&](bool native) {
        os.setNativeMessageBox(native);
        whileOpen({[&] { os.key(Key::Enter); }});
        app.MessageBox("Text", "Titel");
    };
    const struct {
        const char* name;
        Action leave;
        int told;
    } cases[] = {
        {"another window activated", [&] { os.activate(other->windowId()); }, 1},
        {"the platform's box", [&] { box(true); }, 1},
        {"a built-in box", [&] { box(false); }, 1},
        {"a box over another window",
         [&] {
             os.activate(other->windowId());
             told = 0;
             box(true);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os.activate(main->windowId());
        told = 0;
        c.leave();
        EXPECT_EQ(told, c.told);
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
