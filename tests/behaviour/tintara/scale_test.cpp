// The window at display scales other than 1: its size and every control's
// place in device pixels, its look against the unscaled window, picks through
// the magnifier and the palette, a change of dpi while it runs, and moving
// the pointer with the arrow keys while sampling.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "pixels.hpp"
#include "resources/palette.hpp"
#include "tintara/layout.hpp"

namespace tintara::testing {
namespace {

using platform::Key;
using platform::MouseButton;
using platform::Point;
using platform::Rect;

constexpr std::uint32_t kRed = 0x00FF0000;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Where a unit edge lands: round(units * scale), halves up. Written here with
// floating point, apart from the class library's integer arithmetic.
int deviceEdge(int units, double scale) { return static_cast<int>(std::floor(units * scale + 0.5)); }

Rect inForm(const vcl::TControl& c) {
    const Point o = c.originInForm();
    return {o.x, o.y, c.Width(), c.Height()};
}

class ScaledPickerTest : public PickerTest, public ::testing::WithParamInterface<int> {
protected:
    ScaledPickerTest() : PickerTest(GetParam()) {}

    double scale() const { return GetParam() / 96.0; }
    int device(int units) const { return deviceEdge(units, scale()); }
    // The device rectangle of a rectangle in form units, on the screen.
    Rect onScreen(Rect units) {
        const Point origin = os.clientOrigin(window->windowId());
        return {origin.x + device(units.left), origin.y + device(units.top),
                device(units.right()) - device(units.left), device(units.bottom()) - device(units.top)};
    }
    // The last device pixel of a unit of a control.
    Point lastPixelOf(const vcl::TControl* c, int x, int y) const {
        const Point next = at(c, x + 1, y + 1);
        return {next.x - 1, next.y - 1};
    }
    platform::Surface screen() { return os.screenshot(); }
    // Where the window shows other than what painting it afresh gives.
    std::string staleDiff() {
        platform::Surface fresh;
        fresh.resize(window->surface().width, window->surface().height);
        vcl::TCanvas canvas(fresh, window->scale(), {0, 0}, {0, 0, fresh.width, fresh.height});
        window->PaintTree(canvas);
        return areaDiff(mainWindow().presented, {0, 0, fresh.width, fresh.height},
                        [&](int x, int y) -> std::optional<std::uint32_t> { return fresh.at(x, y); });
    }
};

INSTANTIATE_TEST_SUITE_P(Dpi, ScaledPickerTest, ::testing::Values(96, 144, 192),
                         [](const ::testing::TestParamInfo<int>& param) { return "Dpi" + std::to_string(param.param); });

TEST_P(ScaledPickerTest, TheWindowIsItsLayoutInUnitsTimesTheScale) {
    const struct {
        int dpi;
        platform::Size client;
    } kSizes[] = {{96, {344, 127}}, {144, {516, 191}}, {192, {688, 254}}};
    for (const auto& s : kSizes) {
        if (s.dpi == GetParam()) {
            EXPECT_EQ(mainWindow().clientSize, s.client);
        }
    }
    EXPECT_EQ(window->ClientWidth(), 344);
    EXPECT_EQ(window->ClientHeight(), 127);

    const platform::Insets in = os.frameInsets(window->windowId());
    const platform::Size client = mainWindow().clientSize;
    EXPECT_EQ(mainWindow().outerTopLeft, (Point{(1280 - client.width - in.left - in.right) / 2,
                                                (1024 - client.height - in.top - in.bottom) / 2}));

    // Every control lies where its unit edges land, and a screen pixel maps
    // back to the unit it is drawn in.
    for (const ControlSpec& spec : kLayout) {
        SCOPED_TRACE(spec.name);
        const vcl::TControl* c = window->FindComponent(spec.name);
        const Rect expected = onScreen(inForm(*c));
        EXPECT_EQ(c->ClientToScreen({0, 0}), (Point{expected.left, expected.top}));
        EXPECT_EQ(c->ClientToScreen({c->Width(), c->Height()}), (Point{expected.right(), expected.bottom()}));
        EXPECT_EQ(c->ScreenToClient({expected.left, expected.top}), (Point{0, 0}));
        EXPECT_EQ(c->ScreenToClient({expected.right() - 1, expected.bottom() - 1}),
                  (Point{c->Width() - 1, c->Height() - 1}));
    }

    // The 120 units of the height step stay 120 units.
    const Point corner = mainWindow().outerTopLeft;
    clickOn(window->BTN);
    EXPECT_EQ(mainWindow().clientSize, (platform::Size{device(344), device(247)}));
    clickOn(window->BTN);
    EXPECT_EQ(mainWindow().clientSize, client);
    EXPECT_EQ(mainWindow().outerTopLeft, corner);
}

// Neighbours in units are neighbours on the screen: the pixel past one
// control's edge is the first of the next one's.
TEST_P(ScaledPickerTest, ControlsThatTouchInUnitsTouchOnTheScreen) {
    const std::vector<std::pair<const vcl::TControl*, const vcl::TControl*>> above = {
        {window->RSB, window->GSB}, {window->GSB, window->BSB}};
    for (const auto& [upper, lower] : above) {
        EXPECT_EQ(upper->ClientToScreen({0, upper->Height()}), lower->ClientToScreen({0, 0}));
        EXPECT_EQ(lower->ScreenToClient(upper->ClientToScreen({0, upper->Height()})), (Point{0, 0}));
        EXPECT_EQ(upper->ScreenToClient(lastPixelOf(upper, 0, upper->Height() - 1)),
                  (Point{0, upper->Height() - 1}));
    }
    // The swatches overlap by 13 units, as in the layout.
    const Point c1End = window->C1->ClientToScreen({25, 25});
    const Point c2Start = window->C2->ClientToScreen({0, 0});
    EXPECT_EQ(c1End.x - c2Start.x, device(136 + 4 + 25) - device(136 + 16));
}

TEST_P(ScaledPickerTest, TheEyedropperCursorHasTheSizeOfTheScaleWithItsHotspotOnTheTip) {
    os.moveMouse(centreOf(window->CUR_IMG));
    os.press(MouseButton::Left);
    const resources::Image* cursor = os.cursorImage(os.currentCursor());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->width, device(32));
    EXPECT_EQ(cursor->height, device(32));
    EXPECT_EQ(cursor->hotspotX, 0);
    EXPECT_EQ(cursor->hotspotY, 0);
    EXPECT_EQ(cursor->pixel(0, 0) >> 24, 0xFFu);   // the tip itself is drawn
    os.release(MouseButton::Left);
}

// The 6x6 block is six device pixels of the screen each way; the magnifier
// shows each as a 10x10-unit cell, on the unit grid.
TEST_P(ScaledPickerTest, SamplingTakesSixBySixScreenPixelsEachShownAsATenUnitCell) {
    paintPattern(os.desktop());
    const Point p{101, 57};
    os.moveMouse(centreOf(window->CUR_IMG));
    os.press(MouseButton::Left);
    os.moveMouse(p);
    os.advance(100);
    os.release(MouseButton::Left);
    EXPECT_EQ(window->C1->Color(), colour::fromPixel(patternAt(p.x - 1, p.y - 1)));

    const platform::Surface shown = screen();
    const Rect img = onScreen(inForm(*window->IMG));
    EXPECT_EQ(img.width, device(59 + 60) - device(59));
    const Rect marker = onScreen(inForm(*window->SA));
    const int edge = std::max(1, static_cast<int>(std::lround(scale())));
    EXPECT_EQ(areaDiff(shown, img, [&](int x, int y) -> std::optional<std::uint32_t> {
                  const bool onOutline = marker.contains({x, y}) &&
                                         (x < marker.left + edge || y < marker.top + edge ||
                                          x >= marker.right() - edge || y >= marker.bottom() - edge);
                  if (onOutline) return kRed;
                  const Point unit = window->IMG->ScreenToClient({x, y});
                  return patternAt(p.x - 1 + unit.x / 10, p.y - 1 + unit.y / 10);
              }),
              "");
}

// The click table is in units: a unit selects the same cell whichever of its
// device pixels is clicked, and the marker then covers exactly that cell.
TEST_P(ScaledPickerTest, MagnifierClicksFollowTheClickTableInUnits) {
    paintPattern(os.desktop());
    const Point p{300, 200};
    os.moveMouse(centreOf(window->CUR_IMG));
    os.press(MouseButton::Left);
    os.moveMouse(p);
    os.advance(100);
    os.release(MouseButton::Left);
    os.advance(600);

    const struct {
        Point unit;
        int cellX, cellY;
    } kClicks[] = {{{0, 0}, 1, 1}, {{10, 10}, 1, 1}, {{11, 11}, 2, 2}, {{25, 35}, 3, 4}, {{59, 59}, 6, 6}, {{1, 59}, 1, 6}};
    for (const auto& c : kClicks) {
        for (const Point pixel : {at(window->IMG, c.unit.x, c.unit.y), lastPixelOf(window->IMG, c.unit.x, c.unit.y)}) {
            SCOPED_TRACE(::testing::Message() << c.unit.x << "," << c.unit.y << " at " << pixel.x << "," << pixel.y);
            os.click(at(window->IMG, 45, 45));
            os.advance(600);
            ASSERT_EQ(window->CELL_X, 5);
            os.click(pixel);
            os.advance(600);
            EXPECT_EQ(window->CELL_X, c.cellX);
            EXPECT_EQ(window->CELL_Y, c.cellY);
            EXPECT_EQ(window->SA->Left(), 10 * (c.cellX - 1) + 6);
            EXPECT_EQ(window->SA->Top(), 10 * (c.cellY - 1) + 6);
            EXPECT_EQ(window->C1->Color(), colour::fromPixel(patternAt(p.x - 2 + c.cellX, p.y - 2 + c.cellY)));
            const Rect cell = onScreen(inForm(*window->SA));
            const Point imgOrigin = window->IMG->ClientToScreen({0, 0});
            EXPECT_EQ(cell.left, window->IMG->ClientToScreen({10 * (c.cellX - 1), 0}).x);
            EXPECT_EQ(cell.right(), window->IMG->ClientToScreen({10 * c.cellX, 0}).x);
            EXPECT_GE(cell.left, imgOrigin.x);
            const platform::Surface shown = screen();
            EXPECT_EQ(shown.at(cell.left, cell.top + cell.height / 2), kRed);
            EXPECT_EQ(shown.at(cell.right() - 1, cell.top + cell.height / 2), kRed);
            EXPECT_NE(shown.at(cell.right(), cell.top + cell.height / 2), kRed);
        }
    }
}

// A sampling tick of the expanded window that changes every channel repaints
// each place that changed by itself (the magnifier, the swatch, the old and
// new thumbs, the texts), none larger than the magnifier, and presents them
// together, once.
TEST_P(ScaledPickerTest, ASamplingTickPresentsEachChangedPlaceInOneGo) {
    clickOn(window->BTN);
    platform::Surface& desktop = os.desktop();
    for (int y = 0; y < desktop.height; ++y)
        for (int x = 0; x < desktop.width; ++x) desktop.at(x, y) = x < desktop.width / 2 ? 0x204060u : 0xC0A080u;
    const int magnifierArea = device(window->IMG->Width()) * device(window->IMG->Height());
    os.moveMouse(centreOf(window->CUR_IMG));
    os.press(MouseButton::Left);
    for (const Point p : {Point{20, 20}, Point{1200, 20}, Point{20, 20}}) {
        os.moveMouse(p);
        const int presents = mainWindow().presentCount;
        os.advance(100);
        EXPECT_EQ(mainWindow().presentCount, presents + 1);
        for (const Rect& area : mainWindow().lastPresent) EXPECT_LE(area.width * area.height, magnifierArea);
        EXPECT_EQ(staleDiff(), "");
    }
    os.release(MouseButton::Left);
    EXPECT_EQ(window->HHEX->Text(), "#204060");
}

// Each palette colour covers its unit's device pixels, a press takes the
// colour drawn under the pointer, the clamps stay in units, and the picked
// colour shows through the pin's transparent centre.
// The sliders repaint only their thumbs' old and new places: whatever moves
// them, the window then shows what painting it afresh gives.
TEST_P(ScaledPickerTest, MovedThumbsLeaveNoStalePixels) {
    const auto staleAfter = [&](const char* what, const std::function<void()>& move) {
        move();
        EXPECT_EQ(staleDiff(), "") << what;
    };
    staleAfter("a click on the right arrow", [&] { clickOn(window->RSB); });
    window->SetActiveControl(window->RSB);
    staleAfter("End", [&] { os.key(Key::End); });
    staleAfter("Left", [&] { os.key(Key::Left); });
    staleAfter("Home", [&] { os.key(Key::Home); });
    staleAfter("a drag of the green thumb", [&] {
        const vcl::TScrollBar& green = *window->GSB;
        os.moveMouse(at(&green, green.Width() - 16 - 6, green.Height() / 2));
        os.press(MouseButton::Left);
        os.moveMouse(at(&green, green.Width() / 3, green.Height() / 2));
        os.release(MouseButton::Left);
    });
    staleAfter("palette picks", [&] {
        for (const Point unit : {Point{3, 100}, Point{90, 20}, Point{40, 60}}) {
            os.moveMouse(at(window->COLSET, unit.x, unit.y));
            os.press(MouseButton::Left);
            os.release(MouseButton::Left);
            os.advance(600);
        }
    });
}

TEST_P(ScaledPickerTest, ThePaletteTakesTheColourDrawnUnderThePointer) {
    const Rect palette = onScreen(inForm(*window->COLSET));
    EXPECT_EQ(palette.width, device(216 + 120) - device(216));
    const platform::Surface before = screen();
    EXPECT_EQ(areaDiff(before, palette,
                       [&](int x, int y) -> std::optional<std::uint32_t> {
                           const Point unit = window->COLSET->ScreenToClient({x, y});
                           return colour::toPixel(static_cast<colour::TColor>(resources::paletteColor(unit.x, unit.y)));
                       }),
              "");

    for (const Point unit : {Point{0, 0}, Point{17, 60}, Point{83, 119}, Point{119, 5}}) {
        const Point pixel = lastPixelOf(window->COLSET, unit.x, unit.y);
        SCOPED_TRACE(::testing::Message() << unit.x << "," << unit.y);
        os.moveMouse(pixel);
        os.press(MouseButton::Left);
        EXPECT_EQ(colour::toPixel(window->C1->Color()), before.at(pixel.x, pixel.y));
        EXPECT_EQ(window->COLPIN->Left(), unit.x - 6);
        EXPECT_EQ(window->COLPIN->Top(), unit.y - 6);
        const platform::Surface shown = screen();
        const auto paletteShown = [&](int dx) -> std::optional<std::uint32_t> {
            if (unit.x + dx < 0) return std::nullopt;
            return colour::toPixel(static_cast<colour::TColor>(resources::paletteColor(unit.x + dx, unit.y)));
        };
        for (const int dx : {-1, 0}) {
            const Point from = at(window->COLSET, unit.x + dx, unit.y);
            const Point to = at(window->COLSET, unit.x + dx + 1, unit.y + 1);
            EXPECT_EQ(areaDiff(shown, {from.x, from.y, to.x - from.x, to.y - from.y},
                               [&](int, int) { return paletteShown(dx); }),
                      "")
                << "the transparent centre, column " << dx;
        }
        if (unit.x >= 2) {
            EXPECT_EQ(shown.at(at(window->COLSET, unit.x - 2, unit.y).x, pixel.y), kWhite);
        }
        if (unit.x <= 118) {
            EXPECT_EQ(shown.at(at(window->COLSET, unit.x + 1, unit.y).x, pixel.y), kWhite);
        }
        os.release(MouseButton::Left);
        os.advance(600);
    }

    os.moveMouse(at(window->COLSET, 60, 60));
    os.press(MouseButton::Left);
    os.moveMouse(at(window->COLSET, 125, -3));
    EXPECT_EQ(window->COLPIN->Left(), 119 - 6);
    EXPECT_EQ(window->COLPIN->Top(), 0 - 6);
    EXPECT_EQ(window->C1->Color(), static_cast<colour::TColor>(resources::paletteColor(119, 0)));
    os.release(MouseButton::Left);
}

// A new dpi while the program runs lays the window out again in place, with
// every colour, slot and toggle as it was, and nothing stale on the screen.
TEST(ScaleChange, TheWindowFollowsANewDpiKeepingItsState) {
    platform::HeadlessPlatform os;
    os.setDpi(192);
    vcl::TApplication app(os);
    auto* window = app.CreateForm<TDLG_TINTARA>();
    window->ShowWindow();
    os.activate(window->windowId());
    const auto clickOn = [&](const vcl::TControl* c, MouseButton button = MouseButton::Left) {
        os.click(c->ClientToScreen({c->Width() / 2, c->Height() / 2}), button);
        os.advance(600);
    };
    clickOn(window->BTN);
    os.moveMouse(window->COLSET->ClientToScreen({30, 40}));
    os.press(MouseButton::Left);
    os.release(MouseButton::Left);
    os.advance(600);
    clickOn(window->FindComponent("Panel3"));
    clickOn(window->Image1);
    os.moveMouse(window->COLSET->ClientToScreen({80, 20}));
    os.press(MouseButton::Left);
    os.release(MouseButton::Left);
    os.advance(600);
    clickOn(window->FindComponent("Panel6"));
    clickOn(window->IMG1);
    const colour::TColor current = window->C1->Color();
    const colour::TColor second = window->C2->Color();
    const std::string html = window->HHEX->Text();
    ASSERT_EQ(second, static_cast<colour::TColor>(resources::paletteColor(30, 40)));
    ASSERT_EQ(current, static_cast<colour::TColor>(resources::paletteColor(80, 20)));
    const Point corner = os.window(window->windowId())->outerTopLeft;

    const struct {
        int dpi;
        platform::Size client;
    } kChanges[] = {{96, {344, 247}}, {144, {516, 371}}, {192, {688, 494}}};
    for (const auto& change : kChanges) {
        SCOPED_TRACE(change.dpi);
        os.setDpi(change.dpi);
        const auto& shown = *os.window(window->windowId());
        EXPECT_EQ(shown.clientSize, change.client);
        EXPECT_EQ(shown.outerTopLeft, corner);
        EXPECT_EQ(window->C1->Color(), current);
        EXPECT_EQ(window->C2->Color(), second);
        EXPECT_EQ(window->FindComponent("Panel3")->Color(), second);
        EXPECT_EQ(window->FindComponent("Panel6")->Color(), current);
        EXPECT_EQ(window->FindComponent("Panel2")->Color(), colour::clBlack);
        EXPECT_EQ(window->HHEX->Text(), html);
        EXPECT_EQ(window->BTN->Caption(), ">>");
        EXPECT_EQ(window->P1->Tag, 0);
        EXPECT_FALSE(shown.topmost);
        const vcl::TLabel* label = dynamic_cast<const vcl::TLabel*>(window->FindComponent("Label5"));
        EXPECT_EQ(label->Width(), vcl::MeasureText(window->scale(), label->Font, label->Caption).width);

        platform::Surface fresh;
        fresh.resize(shown.clientSize.width, shown.clientSize.height);
        vcl::TCanvas canvas(fresh, window->scale(), {0, 0}, {0, 0, fresh.width, fresh.height});
        window->PaintTree(canvas);
        EXPECT_EQ(areaDiff(shown.presented, {0, 0, fresh.width, fresh.height},
                           [&](int x, int y) -> std::optional<std::uint32_t> { return fresh.at(x, y); }),
                  "");
    }
    clickOn(window->BTN);
    EXPECT_EQ(os.window(window->windowId())->clientSize, (platform::Size{688, 254}));
}

// ---- the look at whole scales

// The presented client area of a freshly opened picker, and where text is
// drawn in it (in units), with no control hovered or pressed.
struct Rendering {
    platform::Surface pixels;
    std::vector<Rect> textAreas;
    Rect labelInk;   // device pixels of "Vorschau" that are not the background
};

Rect inkIn(const platform::Surface& pixels, Rect area, std::uint32_t background) {
    Rect ink;
    for (int y = area.top; y < area.bottom(); ++y)
        for (int x = area.left; x < area.right(); ++x)
            if (pixels.at(x, y) != background) ink = ink.united({x, y, 1, 1});
    return ink;
}

Rendering renderPicker(int dpi, bool expanded) {
    platform::HeadlessPlatform os;
    os.setDpi(dpi);
    vcl::TApplication app(os);
    auto* window = app.CreateForm<TDLG_TINTARA>();
    window->ShowWindow();
    os.activate(window->windowId());
    if (expanded) {
        os.click(window->BTN->ClientToScreen({3, 3}));
        os.advance(600);
    }
    os.moveMouse({0, 0});
    Rendering r;
    r.pixels = os.window(window->windowId())->presented;
    for (const ControlSpec& spec : kLayout) {
        const vcl::TControl* c = window->FindComponent(spec.name);
        if (spec.kind == Kind::Label || spec.name == std::string("BTN")) r.textAreas.push_back(inForm(*c));
        if (spec.kind == Kind::Edit) {
            const Rect e = inForm(*c);
            r.textAreas.push_back({e.left + 2, e.top + 2, e.width - 4, e.height - 4});
        }
    }
    const vcl::TControl* label = window->FindComponent("Label5");
    r.labelInk = inkIn(r.pixels, window->scale().toDevice(inForm(*label)), vcl::toRgb(window->Color()));
    return r;
}

class WholeScaleTest : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Factor, WholeScaleTest, ::testing::Values(2, 3));

// At a whole scale the window is the unscaled one enlarged by nearest
// neighbour, pictures, bevels and the palette included; only text is drawn
// afresh, inside its control, at the larger size.
TEST_P(WholeScaleTest, TheWindowIsTheUnscaledOneEnlargedExceptText) {
    const int factor = GetParam();
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        const Rendering small = renderPicker(96, expanded);
        const Rendering large = renderPicker(96 * factor, expanded);
        ASSERT_EQ(large.pixels.width, small.pixels.width * factor);
        ASSERT_EQ(large.pixels.height, small.pixels.height * factor);
        const auto isText = [&](Point unit) {
            for (const auto* areas : {&small.textAreas, &large.textAreas})
                for (const Rect& r : *areas)
                    if (r.contains(unit)) return true;
            return false;
        };
        EXPECT_EQ(areaDiff(large.pixels, {0, 0, large.pixels.width, large.pixels.height},
                           [&](int x, int y) -> std::optional<std::uint32_t> {
                               const Point unit{x / factor, y / factor};
                               if (isText(unit)) return std::nullopt;
                               return small.pixels.at(unit.x, unit.y);
                           }),
                  "");
        ASSERT_FALSE(small.labelInk.empty());
        // Hinting makes small text a little wider: within a tenth.
        EXPECT_NEAR(large.labelInk.width, factor * small.labelInk.width, factor * small.labelInk.width / 10.0);
        EXPECT_NEAR(large.labelInk.height, factor * small.labelInk.height, factor * small.labelInk.height / 10.0);
    }
}

// ---- moving the pointer with the keys while sampling

class NudgeTest : public PickerTest {
protected:
    NudgeTest() : PickerTest(144) { paintPattern(os.desktop()); }

    void startSamplingAt(Point p) {
        os.moveMouse(centreOf(window->CUR_IMG));
        os.press(MouseButton::Left);
        os.moveMouse(p);
        os.advance(100);
    }
    void expectSampledAt(Point p) {
        EXPECT_EQ(window->C1->Color(), colour::fromPixel(patternAt(p.x - 1, p.y - 1)));
        EXPECT_EQ(window->IMG->Picture().Pixel(5, 5), colour::fromPixel(patternAt(p.x + 4, p.y + 4)));
    }
};

// One device pixel a key, ten with Shift, and the magnifier follows at once,
// before the next tick.
TEST_F(NudgeTest, ArrowKeysMoveThePointerWhileSampling) {
    Point p{200, 150};
    startSamplingAt(p);
    const struct {
        Key key;
        unsigned modifiers;
        Point step;
    } kKeys[] = {{Key::Right, 0, {1, 0}},          {Key::Left, 0, {-1, 0}},         {Key::Down, 0, {0, 1}},
                 {Key::Up, 0, {0, -1}},            {Key::Right, platform::kShift, {10, 0}},
                 {Key::Up, platform::kShift, {0, -10}}, {Key::Left, platform::kShift, {-10, 0}},
                 {Key::Down, platform::kShift, {0, 10}}};
    for (const auto& k : kKeys) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(k.key) << " " << k.modifiers);
        os.key(k.key, k.modifiers);
        p = {p.x + k.step.x, p.y + k.step.y};
        EXPECT_EQ(os.pointer(), p);
        expectSampledAt(p);
        EXPECT_EQ(window->RSB->Position(), (p.x - 1) & 0xFF);   // the key went no further
    }
    os.release(MouseButton::Left);
    EXPECT_TRUE(window->CUR_IMG->Visible());
}

// Where the pointer cannot be moved (a Wayland compositor's), the sampled
// point moves instead, for as long as the button is held.
TEST_F(NudgeTest, WhereThePointerCannotMoveTheSampledPointMoves) {
    os.refusePointerWarps(true);
    startSamplingAt({200, 150});
    os.key(Key::Right, platform::kShift);
    os.key(Key::Down);
    EXPECT_EQ(os.pointer(), (Point{200, 150}));
    expectSampledAt({210, 151});
    os.moveMouse({300, 100});
    os.advance(100);
    expectSampledAt({310, 101});
    os.release(MouseButton::Left);
    os.advance(600);

    startSamplingAt({50, 60});
    expectSampledAt({50, 60});
    os.release(MouseButton::Left);
}

TEST_F(NudgeTest, WhileNotSamplingTheArrowKeysMoveTheFocusedSlider) {
    os.moveMouse({200, 150});
    os.key(Key::Left);
    EXPECT_EQ(window->RSB->Position(), 254);
    EXPECT_EQ(window->HHEX->Text(), "#FEFFFF");
    os.key(Key::Down, platform::kShift);
    EXPECT_EQ(window->RSB->Position(), 255);
    EXPECT_EQ(os.pointer(), (Point{200, 150}));
    EXPECT_EQ(os.pointerWarps(), 0);
}

}  // namespace
}  // namespace tintara::testing
