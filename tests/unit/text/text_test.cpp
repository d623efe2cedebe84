// FreeType text: metrics of the layout's faces, where and how text is inked,
// clipping to the clip and the surface, UTF-8 decoding, and a machine without
// fonts. Expects the DejaVu fonts that fontconfig gives for the layout's faces.
#include "platform/freetype/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace platform {
namespace {

// kRed sets only bits 16 to 23, which the colour test's mask relies on.
constexpr std::uint32_t kWhite = 0x00FFFFFFu;
constexpr std::uint32_t kBlack = 0x00000000u;
constexpr std::uint32_t kRed = 0x00FF0000u;

// The empty face name, size 11 and not bold are the spec shared by most tests.
const FontSpec kUiFont{"", 11, false};   // the dialogs' font

// resize sizes the pixel vector before the fill; the SurfaceWithoutPixels test relies on that
// vector being empty without it.
Surface filled(int width, int height, std::uint32_t colour) {
    Surface surface;
    surface.resize(width, height);
    std::fill(surface.pixels.begin(), surface.pixels.end(), colour);
    return surface;
}

// Bounding box of the pixels that differ from background; empty when none do.
Rect inkBox(const Surface& surface, std::uint32_t background) {
    // These are sentinels: left stays INT_MAX only if no pixel differs, and then an empty Rect is
    // returned.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            if (surface.at(x, y) == background) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            // right and bottom are one past the last inked pixel, so right minus left is the
            // width.
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (left == INT_MAX) return {};
    return {left, top, right - left, bottom - top};
}

// Returns true at the first non-background pixel outside allowed.
bool changedOutside(const Surface& surface, std::uint32_t background, Rect allowed) {
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            if (surface.at(x, y) != background && !allowed.contains({x, y})) return true;
        }
    }
    return false;
}

Rect whole(const Surface& surface) { return {0, 0, surface.width, surface.height}; }

TEST(TextMetrics, LayoutFacesGivePlausibleMetricsAt11Pixels) {
    FreeTypeText text;
    // Both the empty face name and "Verdana" are measured, each in regular and bold.
    for (const char* face : {"", "Verdana"}) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(std::string(face) + (bold ? " bold" : ""));
            const TextMetrics m = text.measure({face, 11, bold}, "Vorschau");
            // For the eight letters of "Vorschau", this allows between 3 and 11 pixels per
            // character.
            EXPECT_GT(m.width, 8 * 3);
            EXPECT_LT(m.width, 8 * 11);
            EXPECT_GE(m.height, 12);
            EXPECT_LE(m.height, 15);
            EXPECT_GT(m.ascent, 0);
            EXPECT_LE(m.ascent, m.height);
        }
    }
}

TEST(TextMetrics, GrowWithPixelHeight) {
    FreeTypeText text;
    const TextMetrics small = text.measure(kUiFont, "Vorschau");
    const TextMetrics large = text.measure({kUiFont.face, 22, false}, "Vorschau");
    // Doubling the pixel height must grow width and height by more than 1.7 times. This is
    // computed in integers, so for example 40 * 17 / 10 = 68.
    EXPECT_GT(large.width, small.width * 17 / 10);
    EXPECT_GT(large.height, small.height * 17 / 10);
    EXPECT_GT(large.ascent, small.ascent);
}

TEST(TextMetrics, EmptyTextHasNoWidthButTheLineHeight) {
    FreeTypeText text;
    const TextMetrics word = text.measure(kUiFont, "Vorschau");
    const TextMetrics empty = text.measure(kUiFont, "");
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.ascent, word.ascent);
    EXPECT_EQ(empty.height, word.height);
}

TEST(TextMetrics, BoldIsWider) {
    FreeTypeText text;
    const TextMetrics regular = text.measure(kUiFont, "Vorschau");
    const TextMetrics bold = text.measure({kUiFont.face, 11, true}, "Vorschau");
    EXPECT_GT(bold.width, regular.width);
}

// Both zero and a negative pixel height are checked.
TEST(TextMetrics, NonPositiveHeightMeasuresNothingAndDrawsNothing) {
    FreeTypeText text;
    for (int height : {0, -11}) {
        SCOPED_TRACE(height);
        const FontSpec font{kUiFont.face, height, false};
        const TextMetrics m = text.measure(font, "Vorschau");
        EXPECT_EQ(m.width, 0);
        EXPECT_EQ(m.height, 0);
        Surface surface = filled(40, 20, kWhite);
        text.draw(surface, whole(surface), {0, 0}, font, "Vorschau", kBlack);
        EXPECT_TRUE(inkBox(surface, kWhite).empty());
    }
}

// Each malformed byte stands for one U+FFFD; the characters after it survive.
struct MalformedCase {
    const char* name;
    std::string text;
    // The replacement-character text whose measured width must equal the malformed text's.
    std::string sameWidthAs;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class MalformedUtf8 : public testing::TestWithParam<MalformedCase> {};

// The draw carries no assertion; it only has to finish on malformed input.
TEST_P(MalformedUtf8, MeasuresAsReplacementCharacters) {
    FreeTypeText text;
    const MalformedCase& c = GetParam();
    EXPECT_EQ(text.measure(kUiFont, c.text).width, text.measure(kUiFont, c.sameWidthAs).width);
    Surface surface = filled(60, 16, kWhite);
    text.draw(surface, whole(surface), {0, 0}, kUiFont, c.text, kBlack);
}

// These are the three UTF-8 bytes of U+FFFD.
#define REPLACEMENT "\xEF\xBF\xBD"
// The literals are split as in "\xC3" "A" because a hex escape would otherwise take the A in as
// one more digit. The expected strings hold one replacement per malformed byte; for example, the
// four bytes of BeyondUnicode give four.
INSTANTIATE_TEST_SUITE_P(
    Utf8, MalformedUtf8,
    testing::Values(MalformedCase{"TruncatedLead", "\xC3" "A", REPLACEMENT "A"},
                    MalformedCase{"TruncatedAtEnd", "A\xE2\x82", "A" REPLACEMENT REPLACEMENT},
                    MalformedCase{"InvalidByte", "\xFF" "A", REPLACEMENT "A"},
                    MalformedCase{"LoneContinuation", "\x80" "A", REPLACEMENT "A"},
                    MalformedCase{"OverlongSlash", "\xC0\xAF", REPLACEMENT REPLACEMENT},
                    MalformedCase{"Surrogate", "\xED\xA0\x80",
                                  REPLACEMENT REPLACEMENT REPLACEMENT},
                    MalformedCase{"BeyondUnicode", "\xF4\x90\x80\x80" "A",
                                  REPLACEMENT REPLACEMENT REPLACEMENT REPLACEMENT "A"}),
    [](const testing::TestParamInfo<MalformedCase>& instance) { return instance.param.name; });
#undef REPLACEMENT

// Flat-bottomed capitals: hinting puts their feet exactly on the baseline.
TEST(TextDraw, InkSitsOnTheBaselineInsideTheLineBox) {
    FreeTypeText text;
    const TextMetrics m = text.measure(kUiFont, "HIL");
    Surface surface = filled(40, 24, kWhite);
    const Point topLeft{5, 4};
    text.draw(surface, whole(surface), topLeft, kUiFont, "HIL", kBlack);

    const Rect ink = inkBox(surface, kWhite);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, topLeft.x);
    // The right edge may pass the advance by one pixel of anti-aliasing.
    EXPECT_LE(ink.right(), topLeft.x + m.width + 1);   // anti-aliased edge past the advance
    EXPECT_GT(ink.top, topLeft.y);
    // The ink's bottom equals the top of the line plus the ascent, which puts the baseline exactly
    // there.
    EXPECT_EQ(ink.bottom(), topLeft.y + m.ascent);
}

TEST(TextDraw, InksInTheGivenColourWithAntialiasedEdges) {
    FreeTypeText text;
    Surface surface = filled(80, 20, kBlack);
    text.draw(surface, whole(surface), {0, 0}, kUiFont, "Vorschau", kRed);

    bool full = false;
    bool partial = false;
    for (std::uint32_t pixel : surface.pixels) {
        // On black, every pixel may only have bits 16 to 23 set, that is shades of kRed and
        // nothing else.
        EXPECT_EQ(pixel & 0xFF00FFFFu, 0u) << std::hex << pixel;
        full = full || pixel == kRed;
        partial = partial || (pixel != kBlack && pixel != kRed);
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial);
}

TEST(TextDraw, RepaintAfterAnotherSizeMatchesAFreshRenderer) {
    FreeTypeText reused;
    // Measuring at 22 pixels first leaves the renderer sized differently. The 11-pixel draw must
    // then match a renderer that never saw another size.
    reused.measure({kUiFont.face, 22, false}, "Vorschau");
    Surface repainted = filled(80, 20, kWhite);
    reused.draw(repainted, whole(repainted), {1, 1}, kUiFont, "Vorschau", kBlack);

    FreeTypeText fresh;
    Surface first = filled(80, 20, kWhite);
    fresh.draw(first, whole(first), {1, 1}, kUiFont, "Vorschau", kBlack);
    EXPECT_EQ(repainted.pixels, first.pixels);
}

TEST(TextDraw, UmlautDecodesToOneGlyphWithDotsAboveTheBowl) {
    FreeTypeText text;
    // "\xC3\xB6" must decode to one glyph as wide as "o", not to two.
    EXPECT_EQ(text.measure(kUiFont, "\xC3\xB6").width, text.measure(kUiFont, "o").width);

    Surface umlaut = filled(20, 16, kWhite);
    Surface plain = filled(20, 16, kWhite);
    text.draw(umlaut, whole(umlaut), {2, 1}, kUiFont, "\xC3\xB6", kBlack);
    text.draw(plain, whole(plain), {2, 1}, kUiFont, "o", kBlack);
    const Rect umlautInk = inkBox(umlaut, kWhite);
    ASSERT_FALSE(umlautInk.empty());
    // A smaller top means the umlaut's dots reach above the plain o.
    EXPECT_LT(umlautInk.top, inkBox(plain, kWhite).top);
}

struct ClipCase {
    const char* name;
    Rect clip;
    Point topLeft;
    // This tells whether any ink may appear at all after clipping.
    bool inkShows;
};

// The clip cut to the surface, computed wide so that extreme clips do not overflow.
Rect visiblePart(Rect clip, const Surface& surface) {
    // The bounds are computed in long long and the sizes clamped at zero. For example, clip
    // {INT_MAX-5, INT_MAX-5, 5, 5} on a 40x16 surface gives right 40 minus left INT_MAX-5, which
    // is negative, so the size is 0 and nothing may change. Clip {-30, -30, 40, 38} gives {0, 0,
    // 10, 8}.
    const long long left = std::max(clip.left, 0);
    const long long top = std::max(clip.top, 0);
    const long long right = std::min<long long>(0LL + clip.left + clip.width, surface.width);
    const long long bottom = std::min<long long>(0LL + clip.top + clip.height, surface.height);
    return {static_cast<int>(left), static_cast<int>(top),
            static_cast<int>(std::max(0LL, right - left)),
            static_cast<int>(std::max(0LL, bottom - top))};
}

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

class TextClip : public testing::TestWithParam<ClipCase> {};

// Run under AddressSanitizer: a write outside the surface is a failure too.
TEST_P(TextClip, ChangesOnlyPixelsInsideClipAndSurface) {
    FreeTypeText text;
    const ClipCase& c = GetParam();
    Surface surface = filled(40, 16, kWhite);
    text.draw(surface, c.clip, c.topLeft, kUiFont, "Vorschau Wg", kBlack);

    // No pixel may change outside the clip as cut to the surface.
    EXPECT_FALSE(changedOutside(surface, kWhite, visiblePart(c.clip, surface)));
    EXPECT_EQ(!inkBox(surface, kWhite).empty(), c.inkShows);
}

// The last cases place the text at extreme coordinates, or clips where nothing lies inside both
// the clip and the surface, so no ink may show.
INSTANTIATE_TEST_SUITE_P(
    Clips, TextClip,
    testing::Values(ClipCase{"InsideCutsTheWord", {6, 3, 10, 6}, {2, 0}, true},
                    ClipCase{"OffTopLeft", {-30, -30, 40, 38}, {-7, -5}, true},
                    ClipCase{"OffBottomRight", {20, 8, 400, 400}, {15, 6}, true},
                    ClipCase{"HugeAroundEverything",
                             {INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX}, {0, 0}, true},
                    ClipCase{"AtTheIntegerLimit", {INT_MAX - 5, INT_MAX - 5, 5, 5},
                             {INT_MAX - 20, INT_MAX - 20}, false},
                    ClipCase{"NegativeSize", {10, 5, -20, -20}, {0, 0}, false},
                    ClipCase{"TextFarLeftOfSurface", {0, 0, 40, 16}, {-INT_MAX, 0}, false},
                    ClipCase{"TextFarRightOfSurface", {0, 0, 40, 16}, {INT_MAX - 3, 0}, false},
                    ClipCase{"TextBelowSurface", {0, 0, 40, 16}, {0, 15}, false}),
    [](const testing::TestParamInfo<ClipCase>& instance) { return instance.param.name; });

// A surface whose size was set without resize(): writing would leave the vector.
TEST(TextDraw, SurfaceWithoutPixelsIsLeftAlone) {
    FreeTypeText text;
    Surface surface;
    // width and height are set without resize, so pixels stays empty.
    surface.width = 40;
    surface.height = 16;
    text.draw(surface, whole(surface), {0, 0}, kUiFont, "Vorschau", kBlack);
    // The draw must leave the pixel vector empty.
    EXPECT_TRUE(surface.pixels.empty());
}

// A fontconfig setup that knows no font directory: nothing can be matched.
class NoFonts : public testing::Test {
protected:
    // The configuration names no font directory and is written under TempDir; FONTCONFIG_FILE
    // points at it for the test.
    void SetUp() override {
        // Any earlier FONTCONFIG_FILE is kept so TearDown can restore it, or unset the variable if
        // there was none.
        if (const char* old = std::getenv("FONTCONFIG_FILE")) previous_ = old;
        const std::string path = testing::TempDir() + "text_test_no_fonts.conf";
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        setenv("FONTCONFIG_FILE", path.c_str(), 1);
    }
    void TearDown() override {
        if (previous_) {
            setenv("FONTCONFIG_FILE", previous_->c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
    }

private:
    std::optional<std::string> previous_;
};

TEST_F(NoFonts, MeasuresZerosAndDrawsNothing) {
    FreeTypeText text;
    // With no font matched, all metrics are zero and the draw leaves the surface untouched.
    const TextMetrics m = text.measure(kUiFont, "Vorschau");
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.ascent, 0);
    EXPECT_EQ(m.height, 0);
    Surface surface = filled(40, 16, kWhite);
    text.draw(surface, whole(surface), {0, 0}, kUiFont, "Vorschau", kBlack);
    EXPECT_TRUE(inkBox(surface, kWhite).empty());
}

}  // namespace
}  // namespace platform
