// The contrast between two colours, as the web's accessibility guidelines
// measure it, and how it is written.
#include "colour/contrast.hpp"

#include <gtest/gtest.h>

namespace colour {
namespace {

// The ratio does not depend on argument order and runs from 1 for equal colours to 21 for black
// against white; full green alone has luminance 0.7152.
TEST(Contrast, RatiosAgainstKnownValues) {
    const Channels white{255, 255, 255};
    const Channels black{0, 0, 0};
    EXPECT_DOUBLE_EQ(contrastRatio(black, white), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(white, black), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(white, white), 1);
    EXPECT_NEAR(contrastRatio({0x77, 0x77, 0x77}, white), 4.48, 0.005);
    EXPECT_NEAR(contrastRatio({255, 0, 0}, white), 4.00, 0.005);
    EXPECT_NEAR(contrastRatio({0, 0, 255}, black), 2.44, 0.005);
    EXPECT_NEAR(relativeLuminance({0, 255, 0}), 0.7152, 1e-9);
}

// contrastText cuts the ratio to two decimals rather than rounding it. It writes a decimal comma
// and drops a zero fraction (21:1, 7:1), then names the highest grade met: AAA from 7, AA from
// 4.5, AA groß from 3, and none below 3, as 2,99:1 shows.
TEST(Contrast, TextCutsTheRatioAndNamesTheGradeItReaches) {
    const Channels white{255, 255, 255};
    struct Case {
        Channels colour;
        const char* text;
    };
    for (const Case& c : {Case{{0, 0, 0}, "Kontrast 21:1 (AAA)"}, Case{{255, 255, 255}, "Kontrast 1:1"},
                          // 4.478 would round to the 4.5 it fails.
                          Case{{0x77, 0x77, 0x77}, "Kontrast 4,47:1 (AA groß)"},
                          Case{{0x76, 0x76, 0x76}, "Kontrast 4,54:1 (AA)"},
                          Case{{0x59, 0x59, 0x59}, "Kontrast 7:1 (AAA)"},
                          Case{{0x5A, 0x5A, 0x5A}, "Kontrast 6,89:1 (AA)"},
                          Case{{0x94, 0x94, 0x94}, "Kontrast 3,03:1 (AA groß)"},
                          Case{{0x95, 0x95, 0x95}, "Kontrast 2,99:1"}})
        EXPECT_EQ(contrastText(c.colour, white), c.text) << htmlText(c.colour);
}

}  // namespace
}  // namespace colour
