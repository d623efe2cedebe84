// The notations a colour is copied in, and the rounding of its HSL form.
#include "colour/notation.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace colour {
namespace {

// Collects one text per notation, in the order notations() returns them.
std::vector<std::string> textsOf(Channels c) {
    std::vector<std::string> texts;
    for (const Notation& n : notations()) texts.push_back(n.text(c));
    return texts;
}

// Each caption is also the pattern its notation writes, listed in menu order.
TEST(Notation, CaptionsAreThePatternsInMenuOrder) {
    std::vector<std::string> captions;
    for (const Notation& n : notations()) captions.push_back(n.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"#RRGGBB", "RRGGBB", "rgb(R, G, B)", "hsl(H, S%, L%)", "R, G, B"}));
}

TEST(Notation, EveryFormOfBlackWhiteAndAnOrange) {
    EXPECT_EQ(textsOf({0, 0, 0}),
              (std::vector<std::string>{"#000000", "000000", "rgb(0, 0, 0)", "hsl(0, 0%, 0%)", "0, 0, 0"}));
    EXPECT_EQ(textsOf({255, 255, 255}), (std::vector<std::string>{"#FFFFFF", "FFFFFF", "rgb(255, 255, 255)",
                                                                  "hsl(0, 0%, 100%)", "255, 255, 255"}));
    // Orange worked through: max 255 and min 10 give lightness 265/510 = 52% and saturation
    // 245/(510 - 265) = 100%. Red is the largest channel, so hue is 60 x (128 - 10)/245 = 28.9,
    // written 29.
    EXPECT_EQ(textsOf({0xFF, 0x80, 0x0A}), (std::vector<std::string>{"#FF800A", "FF800A", "rgb(255, 128, 10)",
                                                                     "hsl(29, 100%, 52%)", "255, 128, 10"}));
}

TEST(Notation, HslRoundsEachPartOfTheExactValue) {
    struct Case {
        Channels colour;
        Hsl hsl;
    };
    for (const Case& c : {
             Case{{255, 0, 0}, {0, 100, 50}},
             Case{{0, 255, 0}, {120, 100, 50}},
             Case{{0, 0, 255}, {240, 100, 50}},
             Case{{255, 255, 0}, {60, 100, 50}},
             Case{{255, 0, 255}, {300, 100, 50}},
             Case{{0x80, 0x80, 0x80}, {0, 0, 50}},    // lightness 50.2
             Case{{0x7F, 0x7F, 0x7F}, {0, 0, 50}},    // 49.8
             Case{{0xC0, 0xC0, 0xC0}, {0, 0, 75}},
             Case{{0xFF, 0x80, 0x00}, {30, 100, 50}},  // hue 30.1
             Case{{0xFE, 0x00, 0x00}, {0, 100, 50}},   // lightness 49.8, saturation exactly 100
             Case{{0xFF, 0x00, 0x01}, {0, 100, 50}},   // hue 359.8 comes round to 0, not 360
             Case{{0x00, 0x88, 0x33}, {143, 100, 27}}, // hue 142.5: half rounds up
             Case{{0x33, 0x66, 0x99}, {210, 50, 40}},
             Case{{0x01, 0x02, 0x03}, {210, 50, 1}},
             Case{{0xFF, 0xFF, 0xFE}, {60, 100, 100}},
         })
        EXPECT_EQ(toHsl(c.colour), c.hsl) << htmlText(c.colour);
}

}  // namespace
}  // namespace colour
