// Start-up: the state the window opens with, its place, and the start-up failures.
#include "fixture.hpp"

#include "vrect_dlg/vrect.hpp"

namespace tintara::testing {
namespace {

// The default start-up state: the three sliders at their maximum, C1 white and C2 black, both
// cells at 1, the toggle showing "<<", and P1's Tag at 1.
TEST_F(PickerTest, OpensShowingWhiteWithEverySliderAt255) {
    expectShows("255", "255", "255", "#FFFFFF", "FFFFFF");
    EXPECT_EQ(window->RSB->Position(), 255);
    EXPECT_EQ(window->GSB->Position(), 255);
    EXPECT_EQ(window->BSB->Position(), 255);
    EXPECT_EQ(window->C1->Color(), colour::clWhite);
    EXPECT_EQ(window->C2->Color(), colour::clBlack);
    EXPECT_EQ(window->CELL_X, 1);
    EXPECT_EQ(window->CELL_Y, 1);
    EXPECT_EQ(window->BTN->Caption(), "<<");
    // A Tag of 1 goes with a topmost window; clicking IMG1 sets it to 0 and clears topmost.
    EXPECT_EQ(window->P1->Tag, 1);
}

TEST_F(PickerTest, OpensCentredOnTheDesktopAsAnOnTopToolWindow) {
    const auto& w = mainWindow();
    EXPECT_TRUE(w.visible);
    EXPECT_TRUE(w.topmost);
    EXPECT_EQ(w.spec.kind, platform::WindowKind::Tool);
    // 344 by 127 is the collapsed client size; BTN grows the height by 120.
    EXPECT_EQ(w.clientSize, (platform::Size{344, 127}));
    // The expected corner uses the outer size, which is the client size plus the frame insets the
    // platform reports. With insets of 4 on each side, outerW is 352 and the expected x is (1280 −
    // 352) / 2 = 464.
    const platform::Insets in = os.frameInsets(window->windowId());
    const int outerW = 344 + in.left + in.right;
    const int outerH = 127 + in.top + in.bottom;
    EXPECT_EQ(w.outerTopLeft, (platform::Point{(1280 - outerW) / 2, (1024 - outerH) / 2}));
    // rfind with position 0 only matches at the start, so this checks the prefix and leaves the
    // rest of the title unchecked.
    EXPECT_EQ(w.title.rfind("Morvane Tintara by ", 0), 0u);
    EXPECT_EQ(w.iconName, "tintara");
}

// On one monitor the centre of the desktop; on several the centre of the
// primary (the first), wherever it lies on the desktop.
TEST(StartUp, TheWindowOpensCentredOnThePrimaryMonitor) {
    using platform::Rect;
    struct Case {
        const char* name;
        Rect desktop;
        std::vector<Rect> monitors;
    };
    // An empty monitor list means the whole desktop counts as the primary.
    for (const Case& c : {
             Case{"one monitor", {0, 0, 1280, 1024}, {}},
             Case{"a second one left of it", {-1920, -200, 3200, 1224}, {{0, 0, 1280, 1024}, {-1920, -200, 1920, 1224}}},
             Case{"primary on the right", {0, 0, 3200, 1200}, {{1920, 0, 1280, 1024}, {0, 0, 1920, 1200}}},
         }) {
        // Each case builds its own platform and application, so no window carries over from one
        // case to the next.
        platform::HeadlessPlatform os(c.desktop, c.monitors);
        vcl::TApplication app(os);
        auto* window = app.CreateForm<TDLG_TINTARA>();
        window->ShowWindow();
        // The first monitor is the primary even when it is not at the desktop origin. In "primary
        // on the right" the expected x is 1920 + (1280 − 344 − left − right inset) / 2.
        const Rect primary = c.monitors.empty() ? c.desktop : c.monitors.front();
        const platform::Insets in = os.frameInsets(window->windowId());
        EXPECT_EQ(os.window(window->windowId())->outerTopLeft,
                  (platform::Point{primary.left + (primary.width - 344 - in.left - in.right) / 2,
                                   primary.top + (primary.height - 127 - in.top - in.bottom) / 2}))
            << c.name;
    }
}

// On a 200 by 100 desktop, (200 − outer width) / 2 is negative, so the expected corner is clamped
// to 0,0.
TEST(StartUp, CentringNeverGoesNegative) {
    platform::HeadlessPlatform tiny({0, 0, 200, 100});
    vcl::TApplication tinyApp(tiny);
    auto* cramped = tinyApp.CreateForm<TDLG_TINTARA>();
    cramped->ShowWindow();
    EXPECT_EQ(tiny.window(cramped->windowId())->outerTopLeft, (platform::Point{0, 0}));
}

// With timers refused, creating the form must throw before any window is shown.
TEST(StartUp, ARefusedTimerEndsStartUpBeforeAnyWindowIsShown) {
    platform::HeadlessPlatform os;
    os.refuseTimers(true);
    vcl::TApplication app(os);
    EXPECT_THROW(
        {
            try {
                app.CreateForm<TDLG_TINTARA>();
            } catch (const vcl::Exception& e) {
                EXPECT_EQ(e.Message(), "Nicht genügend Timer verfügbar");
                throw;
            }
        },
        vcl::Exception);
    // Every window the platform created must still be hidden. If none was created, the loop checks
    // nothing.
    for (platform::WindowId id : os.windows()) EXPECT_FALSE(os.window(id)->visible);
}

TEST(StartUp, TitleComesFromTheExecutablesName) {
    struct Case {
        const char* path;
        const char* title;
    };
    // The cases expect these rules. Directories end at '/' or '\\'. The name stops at its first
    // dot, so a leading dot gives "". The first character is kept as it is and the rest is
    // lowercased, including non-ASCII letters.
    for (const Case& c : {Case{"/usr/bin/tintara", "tintara"}, Case{"C:\\Tools\\TINTARA.EXE", "Tintara"},
                          Case{"/opt/MyPicker.v2.exe", "Mypicker"}, Case{"x", "x"},
                          Case{"/opt/FARBWÄHLER Ö.exe", "Farbwähler ö"}, Case{"ÄRGER.EXE", "Ärger"},
                          Case{"C:\\Programme\\PICKER 2000 XL.tar.gz", "Picker 2000 xl"},
                          Case{"/tmp/ÉCRAN.ÇA.exe", "Écran"}, Case{"/tmp/.HIDDEN", ""}}) {
        platform::HeadlessPlatform os;
        os.setExecutablePath(c.path);
        EXPECT_EQ(vcl::TitleFromExecutable(os), c.title) << c.path;
    }
}

// A second form, TVRECT, opens hidden as a topmost popup with a 508 by 124 client area.
TEST_F(PickerTest, TheFrameWindowIsHiddenMaroonAndShapedToATwoPixelOutline) {
    auto* frame = app.CreateForm<vrect_dlg::TVRECT>();
    const auto& w = *os.window(frame->windowId());
    EXPECT_FALSE(w.visible);
    EXPECT_TRUE(w.topmost);
    EXPECT_EQ(w.spec.kind, platform::WindowKind::Popup);
    EXPECT_EQ(w.clientSize, (platform::Size{508, 124}));
    EXPECT_EQ(frame->Color(), colour::clMaroon);
    // The region runs round the outer rectangle, then back round a rectangle inset by 2. This
    // leaves only a 2-pixel band inside the window.
    const std::vector<platform::Point> expected = {{0, 0},     {0, 124},   {508, 124}, {508, 0},
                                                   {2, 0},     {2, 2},     {506, 2},   {506, 122},
                                                   {2, 122},   {2, 0},     {0, 0}};
    EXPECT_EQ(w.region, expected);

    // The frame is placed at 100,300, so the lambda below adds that origin to read screen pixels.
    frame->MoveTo({100, 300});
    frame->ShowWindow();
    auto shown = [&](int x, int y) {
        std::uint32_t rgb = 0;
        os.readScreen({100 + x, 300 + y, 1, 1}, &rgb);
        return rgb == 0x00800000u;
    };
    // These points lie in the 2-pixel band and must carry the frame's colour.
    for (platform::Point inside : {platform::Point{0, 0}, {1, 60}, {507, 123}, {250, 1}})
        EXPECT_TRUE(shown(inside.x, inside.y)) << inside.x << "," << inside.y;
    // These points lie inside the inset rectangle, outside the region.
    for (platform::Point outside : {platform::Point{2, 2}, {250, 60}, {505, 121}})
        EXPECT_FALSE(shown(outside.x, outside.y)) << outside.x << "," << outside.y;
}

}  // namespace
}  // namespace tintara::testing
