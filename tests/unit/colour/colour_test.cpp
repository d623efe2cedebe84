// Colour values: resolving system colours, channel split and composition, text forms.
#include "colour/colour.hpp"

#include <gtest/gtest.h>

namespace colour {
namespace {

// Lookup handed to ColorToRGB: index 15 answers light grey 0x00C0C0C0, index 8 answers black, and
// every other index has no value.
std::optional<std::uint32_t> classicTable(int index) {
    if (index == 15) return 0x00C0C0C0u;
    if (index == 8) return 0x00000000u;
    return std::nullopt;
}

struct TextCase {
    TColor color;
    const char* red;
    const char* green;
    const char* blue;
    const char* html;
    const char* hex;
};

class TextForms : public testing::TestWithParam<TextCase> {};

TEST_P(TextForms, ShowResolvedChannels) {
    const TextCase& c = GetParam();
    // Each case is resolved through classicTable before the split, so the clBtnFace row expects
    // the table's 192, 192, 192.
    const Channels ch = split(ColorToRGB(c.color, classicTable));
    EXPECT_EQ(decimalText(ch.red), c.red);
    EXPECT_EQ(decimalText(ch.green), c.green);
    EXPECT_EQ(decimalText(ch.blue), c.blue);
    EXPECT_EQ(htmlText(ch), c.html);
    EXPECT_EQ(hexText(ch), c.hex);
}

// Red sits in the low byte of a TColor: 0x00AB3412 splits into red 0x12 = 18, green 0x34 = 52 and
// blue 0xAB = 171, and the text forms write red first, as #1234AB. The split drops the 0x7F top
// byte of 0x7F0A0B0C, and the all-ones value comes out black in every form.
INSTANTIATE_TEST_SUITE_P(
    Colours, TextForms,
    testing::Values(TextCase{clWhite, "255", "255", "255", "#FFFFFF", "FFFFFF"},
                    TextCase{clBlack, "0", "0", "0", "#000000", "000000"},
                    TextCase{clMaroon, "128", "0", "0", "#800000", "800000"},
                    TextCase{clNavy, "0", "0", "128", "#000080", "000080"},
                    TextCase{0x00AB3412, "18", "52", "171", "#1234AB", "1234AB"},
                    TextCase{0x7F0A0B0C, "12", "11", "10", "#0C0B0A", "0C0B0A"},
                    TextCase{clBtnFace, "192", "192", "192", "#C0C0C0", "C0C0C0"},
                    TextCase{static_cast<TColor>(0xFFFFFFFF), "0", "0", "0", "#000000", "000000"}));

TEST(ColorToRGB, PlainValuesComeBackWithTheirTopByte) {
    // ColorToRGB returns this value whole, top byte included; the 0x7F0A0B0C row shows that the
    // top byte is dropped later, by split.
    EXPECT_EQ(ColorToRGB(0x7F123456, classicTable), 0x7F123456);
}

TEST(ColorToRGB, SystemColourFollowsThePlatformsCurrentValue) {
    auto changed = [](int index) -> std::optional<std::uint32_t> {
        if (index == 15) return 0x00D8E9ECu;
        return std::nullopt;
    };
    EXPECT_EQ(ColorToRGB(clBtnFace, changed), 0x00D8E9EC);
    EXPECT_EQ(ColorToRGB(clWindowText, changed), clBlack);
}

// compose keeps eight bits per channel, with red in bits 0-7 and blue in bits 16-23; 0x1FF is cut
// to 0xFF, and nothing spills into green.
TEST(Compose, PutsRedInTheLowByteAndKeepsLowBitsOnly) {
    EXPECT_EQ(compose(255, 0, 0), 0x000000FF);
    EXPECT_EQ(compose(0, 0, 255), 0x00FF0000);
    EXPECT_EQ(compose(255, 128, 255), 0x00FF80FF);
    EXPECT_EQ(compose(0x1FF, 0, 0), 0x000000FF);
}

// Surface pixels hold red in the high byte, the reverse of a TColor: 0x00AB3412 becomes 0x001234AB
// and converts back unchanged.
TEST(PixelOrder, RoundTripsBetweenTColorAndSurfacePixels) {
    EXPECT_EQ(toPixel(0x00AB3412), 0x001234ABu);
    EXPECT_EQ(fromPixel(0x001234ABu), 0x00AB3412);
}

}  // namespace
}  // namespace colour
