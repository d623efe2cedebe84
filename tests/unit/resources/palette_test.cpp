/*
 * Checks resources::paletteColor, which maps a column and row of the kPaletteSize square to a
 * TColor with red in the low byte. Most tests turn the result into RRGGBB with rrggbb before
 * comparing it with hand-written values. The values come from a sampled reference table, parsed
 * from text rows into parameterised cases, and from single edge points. Further tests cover whole
 * rows, which channel levels may occur, the number of distinct colours, and the raw byte order.
 */
#include "resources/palette.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using resources::paletteColor;

// TColor 0x00BBGGRR -> RRGGBB, red first, as colours are written by hand.
std::uint32_t rrggbb(std::uint32_t tcolor) {
    // The low byte moves to the top and the third byte to the bottom; green stays. For example,
    // 0x00123456 gives 0x563412.
    return (tcolor & 0xFF) << 16 | (tcolor & 0xFF00) | (tcolor >> 16 & 0xFF);
}

// One sample: the column, the row, and the expected colour as RRGGBB.
struct Case {
    int x, y;
    std::uint32_t rgb;
};

// The reference values: every tenth column and row, the last column, rows 59 and 61.
std::vector<Case> referenceTable() {
    // These are the x of each hex value in a row string, in order, so each row must hold exactly
    // 13 values after its row number.
    const int columns[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 119};
    const char* rows[] = {
        "0 FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF",
        "10 FFD7D6 FFEBD6 FFFFD6 EFFFD6 D6FFD6 D6FFEF D6FFFF D6EBFF D6D7FF EFD7FF FFD7FF FFD7EF FFD7D6",
        "20 FFAAAD FFD7AD FFFFAD D6FFAD ADFFAD ADFFD6 ADFFFF ADD7FF ADAAFF D6AAFF FFAAFF FFAAD6 FFAAAD",
        "30 FF7D7B FFBE7B FFFF7B BDFF7B 7BFF7B 7BFFBD 7BFFFF 7BBEFF 7B7DFF BD7DFF FF7DFF FF7DBD FF7D84",
        "40 FF5552 FFAA52 FFFF52 ADFF52 52FF52 52FFAD 52FFFF 52AAFF 5255FF AD55FF FF55FF FF55AD FF555A",
        "50 FF2829 FF9629 FFFF29 94FF29 29FF29 29FF94 29FFFF 2996FF 2928FF 9428FF FF28FF FF2894 FF2831",
        "59 FF0400 FF8200 FFFF00 84FF00 00FF00 00FF84 00FFFF 0082FF 0004FF 8404FF FF04FF FF0484 FF0410",
        "60 FF0000 FF7D00 FFFF00 7BFF00 00FF00 00FF7B 00FFFF 007DFF 0000FF 7B00FF FF00FF FF007B FF0008",
        "61 FF0000 FF7D00 FFFB00 7BFB00 00FB00 00FB7B 00FBFF 007DFF 0000FF 7B00FF FF00FF FF007B FF0008",
        "70 D60000 D66900 D6D700 6BD700 00D700 00D76B 00D7D6 0069D6 0000D6 6B00D6 D600D6 D6006B D60008",
        "80 AD0000 AD5500 ADAA00 52AA00 00AA00 00AA52 00AAAD 0055AD 0000AD 5200AD AD00AD AD0052 AD0008",
        "90 7B0000 7B3C00 7B7D00 397D00 007D00 007D39 007D7B 003C7B 00007B 39007B 7B007B 7B0039 7B0000",
        "100 520000 522800 525500 295500 005500 005529 005552 002852 000052 290052 520052 520029 520000",
        "110 290000 291400 292800 102800 002800 002810 002829 001429 000029 100029 290029 290010 290000",
        "119 000000 000000 000400 000400 000400 000400 000400 000000 000000 000000 000000 000000 000000",
    };
    std::vector<Case> cases;
    for (const char* row : rows) {
        std::istringstream in(row);
        int y = 0;
        in >> y;
        for (int x : columns) {
            std::string hex;
            in >> hex;
            // If a row runs short of values, the failed read leaves hex empty and stoul throws.
            cases.push_back({x, y, static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16))});
        }
    }
    return cases;
}

class PaletteTable : public testing::TestWithParam<Case> {};

TEST_P(PaletteTable, MatchesTheReferenceTable) {
    const Case c = GetParam();
    EXPECT_EQ(rrggbb(paletteColor(c.x, c.y)), c.rgb) << "at (" << c.x << ", " << c.y << ")";
}

// Each case is named from its coordinates, for example x10_y59.
INSTANTIATE_TEST_SUITE_P(Sampled, PaletteTable, testing::ValuesIn(referenceTable()),
                         [](const testing::TestParamInfo<Case>& param) {
                             std::string name = "x";   // appended piecewise: GCC 12 warns falsely on "x" + string
                             name += std::to_string(param.param.x);
                             name += "_y";
                             name += std::to_string(param.param.y);
                             return name;
                         });

TEST(Palette, EdgeCases) {
    const Case cases[] = {
        {0, 60, 0xFF0000},  {20, 60, 0xFFFF00}, {40, 60, 0x00FF00}, {60, 60, 0x00FFFF},
        {80, 60, 0x0000FF}, {100, 60, 0xFF00FF}, {119, 60, 0xFF0008},
        {10, 60, 0xFF7D00},  // exact green 127.5 truncates to level 31
        {16, 60, 0xFFCF00},  // exact green 204 lies on level 51
        {0, 59, 0xFF0400},  {0, 61, 0xFF0000}, {20, 61, 0xFFFB00},
        {0, 30, 0xFF7D7B},  {60, 30, 0x7BFFFF}, {0, 90, 0x7B0000}, {60, 90, 0x007D7B},
        {0, 119, 0x000000}, {119, 119, 0x000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rrggbb(paletteColor(c.x, c.y)), c.rgb) << "at (" << c.x << ", " << c.y << ")";
}

TEST(Palette, RowZeroIsWhite) {
    // The raw TColor is compared directly, since white reads the same in either byte order.
    for (int x = 0; x < resources::kPaletteSize; ++x) EXPECT_EQ(paletteColor(x, 0), 0x00FFFFFFu) << x;
}

TEST(Palette, Row119IsBlackExceptTheGreenRunOfColumns19To61) {
    for (int x = 0; x < resources::kPaletteSize; ++x)
        EXPECT_EQ(rrggbb(paletteColor(x, 119)), x >= 19 && x <= 61 ? 0x000400u : 0u) << x;
}

TEST(Palette, EveryChannelIsAWidened565Level) {
    std::set<std::uint32_t> five, six;
    // These sets hold every 8-bit value a 5-bit or 6-bit level widens to. For example, v=31 gives
    // 248+7=255 and v=1 gives 8; in the six-bit set, v=63 gives 252+3=255.
    for (std::uint32_t v = 0; v < 32; ++v) five.insert(8 * v + v / 4);
    for (std::uint32_t v = 0; v < 64; ++v) six.insert(4 * v + v / 16);
    for (int y = 0; y < resources::kPaletteSize; ++y)
        for (int x = 0; x < resources::kPaletteSize; ++x) {
            const std::uint32_t c = paletteColor(x, y);
            // The top byte of a TColor must stay zero. The low and third bytes must be five-bit
            // levels, and the middle byte a six-bit level.
            ASSERT_EQ(c >> 24, 0u);
            ASSERT_TRUE(five.count(c & 0xFF)) << x << "," << y;
            ASSERT_TRUE(six.count(c >> 8 & 0xFF)) << x << "," << y;
            ASSERT_TRUE(five.count(c >> 16 & 0xFF)) << x << "," << y;
        }
}

// Distinct raw values are counted over the whole grid.
TEST(Palette, Holds7826DistinctColours) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < resources::kPaletteSize; ++y)
        for (int x = 0; x < resources::kPaletteSize; ++x) colours.insert(paletteColor(x, y));
    EXPECT_EQ(colours.size(), 7826u);
}

TEST(Palette, TColorHasRedInTheLowByte) {
    // These checks use raw values to fix the byte order. At (0,60) the low byte is FF, which the
    // reference table reads as FF0000.
    EXPECT_EQ(paletteColor(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(paletteColor(0, 60), 0x000000FFu);
    EXPECT_EQ(paletteColor(80, 60), 0x00FF0000u);
}

}  // namespace
