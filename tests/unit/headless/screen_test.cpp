// Tests of the headless backend's screen: compositing order, frames, region
// masks, what lies off every monitor, presenting, monitors and window state.
#include <gtest/gtest.h>

#include "tests/unit/headless/fixture.hpp"

namespace headless_test {
namespace {

// Pixel values here are written 0xRRGGBB, the order that surfaces hold.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kWall = HeadlessPlatform::kWallpaper;
constexpr std::uint32_t kFrame = HeadlessPlatform::kFrameColour;

struct PixelCase {
    Point at;
    std::uint32_t expected;
};

// Reads one pixel per case and names its coordinates in any failure.
void expectPixels(HeadlessPlatform& platform, std::initializer_list<PixelCase> cases) {
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(screenPixel(platform, c.at), c.expected);
    }
}

// A primary monitor at the origin and a shorter one to its left, so the
// desktop starts at negative coordinates and has a gap above the left monitor.
class TwoMonitorTest : public ::testing::Test {
protected:
    // The desktop spans x -1024 to 1279 and y -100 to 923. The primary covers x 0 to 1279 over the
    // full height, and the left monitor covers x -1024 to -1 and y 0 to 767. That leaves a gap at
    // x below 0 and y -100 to -1.
    static constexpr Rect kDesktop{-1024, -100, 2304, 1024};
    static constexpr Rect kPrimary{0, -100, 1280, 1024};
    static constexpr Rect kLeft{-1024, 0, 1024, 768};

    // Paints every wallpaper pixel with wall(). The desktop surface is indexed from the desktop's
    // top-left, hence the offset by kDesktop.left and kDesktop.top.
    TwoMonitorTest() : platform(kDesktop, {kPrimary, kLeft}) {
        Surface& wallpaper = platform.desktop();
        for (int y = 0; y < wallpaper.height; ++y)
            for (int x = 0; x < wallpaper.width; ++x)
                wallpaper.at(x, y) = wall({x + kDesktop.left, y + kDesktop.top});
    }

    // Each wallpaper pixel tells where it was painted.
    static std::uint32_t wall(Point screen) {
        // The column goes from bit 10 up and the row below it, and rows stay under 1024, so every
        // pixel gets its own value. For example, wall({-1023, 0}) is column 1, row 100: (1 << 10)
        // | 100 = 1124.
        const int column = screen.x - kDesktop.left;
        const int row = screen.y - kDesktop.top;
        return static_cast<std::uint32_t>((column << 10) | row);
    }

    HeadlessPlatform platform;
};

TEST_F(TwoMonitorTest, WallpaperLiesInDesktopCoordinatesAndOffScreenReadsBlack) {
    std::uint32_t block[16];
    // A 4 by 4 block is read row by row from -1026, -2. Columns -1026 and -1025 lie off the
    // desktop, and rows -2 and -1 lie in the gap, so only the four pixels at x -1024 to -1023, y 0
    // to 1 show wallpaper.
    platform.readScreen({-1026, -2, 4, 4}, block);
    const std::uint32_t expected[16] = {
        kBlack, kBlack, kBlack,              kBlack,                // off the desktop, then the gap
        kBlack, kBlack, kBlack,              kBlack,
        kBlack, kBlack, wall({-1024, 0}),    wall({-1023, 0}),
        kBlack, kBlack, wall({-1024, 1}),    wall({-1023, 1}),
    };
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], expected[i]) << "pixel " << i;

    expectPixels(platform, {
                               {{-1, -100}, kBlack},          // gap left of the primary's top
                               {{0, -100}, wall({0, -100})},  // the primary's top-left
                               {{0, -101}, kBlack},           // above the desktop
                               {{1279, 923}, wall({1279, 923})},
                               {{1280, 923}, kBlack},         // right of the desktop
                               {{-1, 767}, wall({-1, 767})},
                               {{-1, 768}, kBlack},           // below the left monitor
                           });
}

// The popup's client covers x -100 to -51 and y -50 to 49, so its rows above 0 lie in the gap and
// read black although the window covers them. The screenshot is desktop-sized with its origin at
// the desktop's top-left, where the gap leaves black at 0, 0.
TEST_F(TwoMonitorTest, WindowPixelsOffEveryMonitorReadBlack) {
    const WindowId straddling = openWindow(platform, {-100, -50, 50, 100}, WindowKind::Popup);
    presentFilled(platform, straddling, kRed);
    expectPixels(platform, {{{-100, -50}, kBlack},   // in the gap above the left monitor
                            {{-100, -1}, kBlack},
                            {{-100, 0}, kRed},
                            {{-51, 49}, kRed}});

    const Surface shot = platform.screenshot();
    ASSERT_EQ(shot.width, kDesktop.width);
    EXPECT_EQ(shot.at(-100 - kDesktop.left, 0 - kDesktop.top), kRed);
    EXPECT_EQ(shot.at(0, 0), kBlack);
}

// mostlyLeft lies wholly on the left monitor, and mostlyPrimary has 50 columns on the left and 100
// on the primary. A window wholly in the gap covers no monitor and gets the primary.
TEST_F(TwoMonitorTest, MonitorOfAWindowIsTheOneItMostlyCovers) {
    const WindowId mostlyLeft = openWindow(platform, {-200, 100, 150, 50}, WindowKind::Popup);
    const WindowId mostlyPrimary = openWindow(platform, {-50, 100, 150, 50}, WindowKind::Popup);
    const WindowId offEverything = openWindow(platform, {-900, -90, 20, 20}, WindowKind::Popup);
    EXPECT_EQ(platform.monitorOf(mostlyLeft), kLeft);
    EXPECT_EQ(platform.monitorOf(mostlyPrimary), kPrimary);
    EXPECT_EQ(platform.monitorOf(offEverything), kPrimary);
    EXPECT_EQ(platform.virtualDesktop(), kDesktop);
}

// Topmost windows composite above normal ones, and among normal ones the later activated window is
// on top. Worked through: topmost's client starts at 180, so its caption covers 240, 160. a's
// 3-pixel frame starts at 97, so 96, 99 is wallpaper. A window never presented shows black inside
// its frame, and hiding it shows the wallpaper again.
TEST(CompositingTest, TopmostAboveNormalAndLaterActivatedAboveEarlier) {
    HeadlessPlatform platform;
    const WindowId topmost = openWindow(platform, {180, 180, 100, 100}, WindowKind::Tool, true);
    const WindowId a = openWindow(platform, {100, 100, 100, 100});
    const WindowId b = openWindow(platform, {150, 150, 100, 100});
    presentFilled(platform, topmost, kBlue);
    presentFilled(platform, a, kRed);
    presentFilled(platform, b, kGreen);
    const WindowId neverPresented = openWindow(platform, {500, 500, 10, 10});

    platform.focusWindow(a);
    expectPixels(platform, {
                               {{160, 160}, kRed},     // a raised above b
                               {{190, 190}, kBlue},    // topmost above both
                               {{240, 160}, kFrame},   // topmost's caption
                               {{160, 240}, kGreen},
                               {{99, 99}, kFrame},     // a's frame
                               {{96, 99}, kWall},
                               {{500, 500}, kBlack},
                               {{500, 490}, kFrame},
                           });

    platform.focusWindow(b);
    platform.hideWindow(topmost);
    platform.hideWindow(neverPresented);
    expectPixels(platform, {{{160, 160}, kGreen}, {{190, 190}, kGreen}, {{500, 500}, kWall}});
}

// A dialog stays above its owner. With normal focused, the later-opened other sits above dialog at
// 160, 160, while dialog covers owner at 125, 125. Focusing dialog raises owner and dialog
// together above other, so 160, 160 shows dialog and 180, 180 shows owner.
TEST(CompositingTest, OwnedDialogStaysAboveItsTopmostOwner) {
    HeadlessPlatform platform;
    const WindowId owner = openWindow(platform, {100, 100, 200, 200}, WindowKind::Tool, true);
    const WindowId dialog =
        openWindow(platform, {120, 120, 50, 50}, WindowKind::Dialog, false, owner);
    const WindowId other = openWindow(platform, {150, 150, 50, 50}, WindowKind::Tool, true);
    const WindowId normal = openWindow(platform, {110, 110, 30, 30});
    presentFilled(platform, owner, kRed);
    presentFilled(platform, dialog, kBlue);
    presentFilled(platform, other, kGreen);
    presentFilled(platform, normal, kYellow);

    platform.focusWindow(normal);
    expectPixels(platform, {{{125, 125}, kBlue}, {{160, 160}, kGreen}, {{180, 180}, kGreen}});

    platform.focusWindow(dialog);   // brings its owner along, above other
    expectPixels(platform, {{{160, 160}, kBlue}, {{180, 180}, kRed}});
}

// A popup has no frame, so region points are client pixels. The square's right and bottom edges at
// 30 are exclusive. An empty region removes the mask and shows the whole 40 by 40 client.
TEST(CompositingTest, RegionMasksTheWindowByEvenOddRule) {
    HeadlessPlatform platform;
    const WindowId popup = openWindow(platform, {100, 100, 40, 40}, WindowKind::Popup);
    presentFilled(platform, popup, kRed);
    // One path: a 30x30 square, then a 10x10 square inside it, which even-odd makes a hole.
    platform.setRegion(popup, {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0},
                               {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}});
    expectPixels(platform, {
                               {{100, 100}, kRed},
                               {{129, 129}, kRed},
                               {{130, 129}, kWall},    // right edge exclusive
                               {{129, 130}, kWall},    // bottom edge exclusive
                               {{109, 109}, kRed},
                               {{110, 110}, kWall},    // the hole
                               {{119, 119}, kWall},
                               {{120, 120}, kRed},
                           });

    platform.setRegion(popup, {});
    expectPixels(platform, {{{115, 115}, kRed}, {{139, 139}, kRed}});
}

// Reference for the scanline fill: even-odd at one pixel's centre, in
// doubled integer coordinates so that ties are exact.
bool centreInside(const std::vector<Point>& polygon, int x, int y) {
    // Doubling puts every vertex at even coordinates and every pixel centre at odd ones, so a
    // centre never shares a y with a vertex. Pixel 0, 0 is tested at 1, 1, which is 0.5, 0.5
    // doubled.
    const long px = 2L * x + 1, py = 2L * y + 1;
    bool inside = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const long ax = 2L * a.x, ay = 2L * a.y, bx = 2L * b.x, by = 2L * b.y;
        // Skips edges that do not cross the centre's row; py is odd while ay and by are even, so
        // neither endpoint can lie on that row.
        if ((ay < py) == (by < py)) continue;
        // The sign tells whether the edge meets the row right of the centre. It flips with the
        // edge's direction, hence the two tests below.
        const long crossingRight = (py - ay) * (bx - ax) - (px - ax) * (by - ay);
        if (by > ay ? crossingRight > 0 : crossingRight < 0) inside = !inside;
    }
    return inside;
}

// For every pixel of a 60 by 60 popup, both the shown colour and the pointer's target must agree
// with centreInside.
TEST(CompositingTest, SlantedRegionsMatchThePerPixelRule) {
    const std::vector<std::vector<Point>> shapes = {
        {{0, 0}, {37, 0}, {0, 23}},                          // edges through pixel centres
        {{30, 0}, {48, 57}, {0, 21}, {60, 21}, {12, 57}},    // a star: even-odd leaves a hole
        {{-10, 5}, {70, 30}, {5, 70}},                       // beyond the window on two sides
    };
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        SCOPED_TRACE(::testing::Message() << "shape " << s);
        HeadlessPlatform platform;
        const WindowId popup = openWindow(platform, {200, 100, 60, 60}, WindowKind::Popup);
        presentFilled(platform, popup, kRed);
        platform.setRegion(popup, shapes[s]);
        std::vector<std::uint32_t> block(60 * 60);
        platform.readScreen({200, 100, 60, 60}, block.data());
        int mismatches = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inside = centreInside(shapes[s], x, y);
                const bool shown = block[static_cast<std::size_t>(y) * 60 + x] == kRed;
                const bool hit = platform.moveMouse({200 + x, 100 + y}) == popup;
                if (shown != inside || hit != inside) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// A region on a framed window counts from the outer top-left, so it can mask the frame too. Client
// pixels sit at window coordinates plus the insets 3, 21.
TEST(CompositingTest, RegionIsInWindowCoordinatesFrameIncluded) {
    HeadlessPlatform platform;
    const WindowId tool = openWindow(platform, {300, 100, 40, 40});   // outer top-left 297, 79
    presentFilled(platform, tool, kRed);
    platform.setRegion(tool, {{0, 0}, {20, 0}, {20, 30}, {0, 30}});
    expectPixels(platform, {{{297, 79}, kFrame},   // window (0, 0): the frame's corner
                            {{300, 100}, kRed},    // window (3, 21): client (0, 0)
                            {{300, 109}, kWall},   // window (3, 30): below the region
                            {{317, 100}, kWall}}); // window (20, 21): right of it
}

// present copies only the dirty rectangle: {2, 3, 3, 4} covers x 2 to 4 and y 3 to 6, so 5, 6 and
// 4, 7 stay red. presentCount counts every present call.
TEST(PresentTest, OnlyTheDirtyRectangleChanges) {
    HeadlessPlatform platform;
    const WindowId w = openWindow(platform, {0, 100, 10, 10}, WindowKind::Popup);
    presentFilled(platform, w, kRed);

    Surface blue;
    blue.resize(10, 10);
    blue.pixels.assign(blue.pixels.size(), kBlue);
    platform.present(w, blue, {{2, 3, 3, 4}});
    const Surface& shown = platform.window(w)->presented;
    EXPECT_EQ(shown.at(2, 3), kBlue);
    EXPECT_EQ(shown.at(4, 6), kBlue);
    EXPECT_EQ(shown.at(5, 6), kRed);
    EXPECT_EQ(shown.at(4, 7), kRed);
    EXPECT_EQ(shown.at(1, 3), kRed);
    EXPECT_EQ(platform.window(w)->presentCount, 2);

    // A dirty rectangle beyond the surface and the window is clipped to both.
    Surface small;
    small.resize(4, 4);
    small.pixels.assign(small.pixels.size(), kGreen);
    // Clipped to the 4 by 4 surface, the oversized rectangle changes only x and y 0 to 3.
    platform.present(w, small, {{-5, -5, 100, 100}});
    EXPECT_EQ(shown.at(3, 3), kGreen);
    EXPECT_EQ(shown.at(4, 0), kRed);
    EXPECT_EQ(screenPixel(platform, {3, 103}), kGreen);
}

TEST(PresentTest, ResizingKeepsWhatStillFits) {
    HeadlessPlatform platform;
    const WindowId w = openWindow(platform, {0, 100, 10, 10}, WindowKind::Popup);
    presentFilled(platform, w, kRed);
    // Resizing to 12 by 8 keeps the 10 by 8 overlap with the old pixels and fills the new columns
    // with black.
    platform.setClientSize(w, {12, 8});
    const WindowState& state = *platform.window(w);
    EXPECT_EQ(state.clientSize, (Size{12, 8}));
    ASSERT_EQ(state.presented.width, 12);
    ASSERT_EQ(state.presented.height, 8);
    EXPECT_EQ(state.presented.at(9, 7), kRed);
    EXPECT_EQ(state.presented.at(10, 0), kBlack);
}

// A new window starts with its outer corner at the desktop's top-left. The client origin is that
// corner plus the left and top insets: 3 and 21 for a tool window, 3 and 22 for a dialog, and none
// for a popup.
TEST(WindowStateTest, ClientOriginFollowsTheFrameOfEachKind) {
    HeadlessPlatform platform({-50, -20, 800, 600});
    const struct {
        WindowKind kind;
        Insets insets;
    } kinds[] = {
        {WindowKind::Tool, {3, 21, 3, 3}},
        {WindowKind::Dialog, {3, 22, 3, 3}},
        {WindowKind::Popup, {0, 0, 0, 0}},
    };
    for (const auto& k : kinds) {
        WindowSpec spec;
        spec.kind = k.kind;
        spec.clientSize = {30, 20};
        const WindowId id = platform.createWindow(spec);
        EXPECT_EQ(platform.window(id)->outerTopLeft, (Point{-50, -20}));
        EXPECT_EQ(platform.frameInsets(id), k.insets);
        platform.moveWindow(id, {10, 40});
        EXPECT_EQ(platform.clientOrigin(id), (Point{10 + k.insets.left, 40 + k.insets.top}));
    }
}

// Showing a window exposes its whole client once, and showing it again while visible exposes
// nothing more. setTitle changes the live title while spec keeps the title given at creation. A
// destroyed window disappears from windows(), and window() returns nullptr for it.
TEST(WindowStateTest, ShowingExposesTheWholeClientOnce) {
    HeadlessPlatform platform;
    RecordingSink sink;
    platform.setSink(&sink);
    WindowSpec spec;
    spec.title = "Tintara";
    spec.clientSize = {344, 127};
    spec.topmost = true;
    const WindowId w = platform.createWindow(spec);
    EXPECT_FALSE(platform.window(w)->visible);
    EXPECT_TRUE(sink.exposes.empty());
    platform.showWindow(w);
    platform.showWindow(w);
    EXPECT_EQ(sink.exposes, (std::vector<std::pair<WindowId, Rect>>{{w, {0, 0, 344, 127}}}));

    platform.setTitle(w, "Other");
    platform.setIconName(w, "Task");
    platform.setTopmost(w, false);
    const WindowState& state = *platform.window(w);
    EXPECT_EQ(state.title, "Other");
    EXPECT_EQ(state.spec.title, "Tintara");
    EXPECT_EQ(state.iconName, "Task");
    EXPECT_FALSE(state.topmost);
    EXPECT_EQ(platform.windows(), std::vector<WindowId>{w});
    platform.destroyWindow(w);
    EXPECT_EQ(platform.window(w), nullptr);
    EXPECT_TRUE(platform.windows().empty());
}

}  // namespace
}  // namespace headless_test
