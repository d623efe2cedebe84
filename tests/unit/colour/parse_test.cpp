// Colours read from pasted text: the accepted forms, in any case and with
// white space around them, and texts that are no colour.
#include "colour/parse.hpp"

#include <gtest/gtest.h>

namespace colour {
namespace {

// One pasted text with the channels it should give, or nullopt when it should be rejected.
struct ParseCase {
    const char* text;
    std::optional<Channels> expected;
};

class ColourText : public testing::TestWithParam<ParseCase> {};

TEST_P(ColourText, GivesTheChannelsItNamesOrNone) {
    // The failure message quotes the text, so leading and trailing white space stays visible.
    EXPECT_EQ(channelsFromText(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// 0x2E, 0x8B, 0x57 is 46, 139, 87, so the hex rows and the rgb() rows of Accepted all name the
// same colour.
constexpr Channels kSeaGreen{0x2E, 0x8B, 0x57};

// Accepted forms: six hex digits, with or without #, in any letter case. Three hex digits are
// accepted only after #, and each is doubled, so #FA3 gives FF, AA, 33. rgb( is accepted with the
// name in any case, spaces around numbers and commas, and up to three digits per number, leading
// zeros allowed. White space around the whole text, line ends included, is ignored.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ColourText,
    testing::Values(ParseCase{"#2E8B57", kSeaGreen}, ParseCase{"2E8B57", kSeaGreen},
                    ParseCase{"#2e8b57", kSeaGreen}, ParseCase{"2e8B57", kSeaGreen},
                    ParseCase{"  #2E8B57\n", kSeaGreen}, ParseCase{"\t2E8B57\r\n", kSeaGreen},
                    ParseCase{"#FA3", Channels{0xFF, 0xAA, 0x33}}, ParseCase{"#fa3", Channels{0xFF, 0xAA, 0x33}},
                    ParseCase{"rgb(46, 139, 87)", kSeaGreen}, ParseCase{"RGB(46,139,87)", kSeaGreen},
                    ParseCase{" rgb( 46 ,139 , 87 ) \n", kSeaGreen}, ParseCase{"Rgb(0, 0, 0)", Channels{0, 0, 0}},
                    ParseCase{"rgb(255, 255, 255)", Channels{255, 255, 255}},
                    ParseCase{"rgb(007, 000, 255)", Channels{7, 0, 255}},
                    ParseCase{"#000000", Channels{0, 0, 0}}, ParseCase{"FFFFFF", Channels{255, 255, 255}}));

// Rejected forms: bare three digits, five, seven or eight hex digits, non-hex letters, a doubled
// or detached #, inner spaces, extra words or a second line, colour names. Also rejected are rgb
// numbers above 255, signed, fractional or percent numbers, four digits even when the value is 46,
// any count but three, missing or extra parentheses, rgba, and trailing text.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ColourText,
    testing::Values(ParseCase{"", std::nullopt}, ParseCase{"   \n", std::nullopt},
                    ParseCase{"#", std::nullopt}, ParseCase{"#2E8B5", std::nullopt},
                    ParseCase{"#2E8B577", std::nullopt}, ParseCase{"#2E8B57FF", std::nullopt},
                    ParseCase{"#2G8B57", std::nullopt}, ParseCase{"2E8B5G", std::nullopt},
                    ParseCase{"FA3", std::nullopt}, ParseCase{"##2E8B57", std::nullopt},
                    ParseCase{"# 2E8B57", std::nullopt}, ParseCase{"#2E 8B57", std::nullopt},
                    ParseCase{"colour #2E8B57", std::nullopt}, ParseCase{"#2E8B57;", std::nullopt},
                    ParseCase{"#2E8B57\n#000000", std::nullopt}, ParseCase{"seagreen", std::nullopt},
                    ParseCase{"rgb(256, 0, 0)", std::nullopt}, ParseCase{"rgb(-1, 0, 0)", std::nullopt},
                    ParseCase{"rgb(1.5, 0, 0)", std::nullopt}, ParseCase{"rgb(50%, 0, 0)", std::nullopt},
                    ParseCase{"rgb(1, 2)", std::nullopt}, ParseCase{"rgb(0046, 0, 0)", std::nullopt}, ParseCase{"rgb(1, 2, 3, 4)", std::nullopt},
                    ParseCase{"rgb(1 2 3)", std::nullopt}, ParseCase{"rgb(1, , 3)", std::nullopt},
                    ParseCase{"rgb(1, 2, 3", std::nullopt}, ParseCase{"rgb 1, 2, 3)", std::nullopt},
                    ParseCase{"rgb(1, 2, 3))", std::nullopt}, ParseCase{"rgba(1, 2, 3, 1)", std::nullopt},
                    ParseCase{"rgb(1, 2, 3) x", std::nullopt}, ParseCase{"\xEF\xBC\x83" "2E8B57", std::nullopt}));

}  // namespace
}  // namespace colour
