// The built-in colour chooser: choosing, confirming and cancelling, the custom
// colour cells, the sliders' keys, and TColorDialog keeping custom colours.
#include "fixture.hpp"

namespace dialogs_test {
namespace {

// Basic colours of the chooser, 0xRRGGBB.
constexpr std::uint32_t kTeal = 0x008080;
constexpr std::uint32_t kViolet = 0x8000FF;
constexpr std::uint32_t kPaleGreen = 0x80FF80;

using ChooserTest = DialogTest;

// Each confirmation runs on a fresh dialog; nothing is added, so the custom colours with set cell
// 4 must come back equal.
TEST_F(ChooserTest, ConfirmingReturnsTheClickedBasicColourAndKeepsCustom) {
    const std::vector<Way> confirmations = {
        {"Enter", [this] { os.key(Key::Enter); }},
        {"OK button", [this] { clickText("OK"); }},
    };
    for (const Way& confirm : confirmations) {
        SCOPED_TRACE(confirm.name);
        std::uint32_t colour = 0x00345678;
        Custom custom = allUnset();
        custom[4] = 0x00112233;
        const Custom before = custom;
        // clickColour clicks just inside the first pixel of that colour found row by row, so the
        // basic cell must be the first place showing it.
        whileOpen({[&] { clickColour(kTeal); }, [&] { confirm.act(); }});
        EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
        EXPECT_FALSE(outlived);
        EXPECT_EQ(colour, bgr(kTeal));
        EXPECT_EQ(custom, before);
        // 0 means no visible dialog window is left after the run.
        EXPECT_EQ(dialog(), 0u);
    }
}

// 0x785634 shows as 120, 86 and 52, its red, green and blue in decimal, in the white value boxes.
TEST_F(ChooserTest, OpensShowingTheGivenColourAndConfirmsItUnchanged) {
    std::uint32_t colour = bgr(0x785634);
    Custom custom = allUnset();
    whileOpen({[&] {
                   EXPECT_EQ(shown().title, "Farbe");
                   EXPECT_TRUE(findColour(0x785634)) << "preview";
                   EXPECT_TRUE(findText("120", kWindow));
                   EXPECT_TRUE(findText("86", kWindow));
                   EXPECT_TRUE(findText("52", kWindow));
               },
               [&] { os.key(Key::Enter); }});
    EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
    EXPECT_EQ(colour, bgr(0x785634));
}

// Enter without any change returns the colour with its top byte 0x02 cleared.
TEST_F(ChooserTest, TheTopByteOfTheGivenColourIsNotPartOfTheChoice) {
    std::uint32_t colour = 0x02345678;
    Custom custom = allUnset();
    whileOpen({[&] { os.key(Key::Enter); }});
    EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
    EXPECT_EQ(colour, 0x00345678u);
}

// Even after a choice and an add, each way of cancelling must undo both; the close button counts
// as cancelling.
TEST_F(ChooserTest, CancellingLeavesColourAndCustomUntouched) {
    const std::vector<Way> cancellations = {
        {"Escape", [this] { os.key(Key::Escape); }},
        {"Abbrechen button", [this] { clickText("Abbrechen"); }},
        {"close button", [this] { os.closeWindow(dialog()); }},
    };
    for (const Way& cancel : cancellations) {
        SCOPED_TRACE(cancel.name);
        std::uint32_t colour = 0x00345678;
        Custom custom = allUnset();
        custom[0] = 0x00112233;
        const Custom before = custom;
        whileOpen({[&] { clickColour(kViolet); },
                   [&] { clickText("Zu den benutzerdefinierten Farben hinzufügen"); },
                   [&] { cancel.act(); }});
        EXPECT_FALSE(vcl::RunBuiltInColorChooser(main, colour, custom));
        EXPECT_FALSE(outlived);
        EXPECT_EQ(colour, 0x00345678u);
        EXPECT_EQ(custom, before);
        EXPECT_EQ(dialog(), 0u);
    }
}

TEST_F(ChooserTest, AddingFillsTheFirstUnsetCellThenCyclesAndOkReturnsThem) {
    Custom custom{};
    // Cells 0 to 14 get the distinct colours 0x010101, 0x020202 and so on; cell 15 alone is unset.
    for (std::size_t i = 0; i < custom.size(); ++i) custom[i] = static_cast<std::uint32_t>(0x00010101 * (i + 1));
    custom[15] = vcl::TColorDialog::kUnsetCustom;
    Custom expected = custom;
    // The first add fills the unset cell 15; with no unset cell left, the second wraps round to
    // cell 0.
    expected[15] = bgr(kViolet);
    expected[0] = bgr(kTeal);
    std::uint32_t colour = 0;
    whileOpen({[&] { clickColour(kViolet); },
               [&] { clickText("Zu den benutzerdefinierten Farben hinzufügen"); },
               [&] { clickColour(kTeal); },
               [&] { clickText("Zu den benutzerdefinierten Farben hinzufügen"); },
               [&] { os.key(Key::Enter); }});
    EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
    EXPECT_EQ(custom, expected);
    EXPECT_EQ(colour, bgr(kTeal));
}

TEST_F(ChooserTest, AnAddedColourShowsInItsCellAndCanBeChosenFromThere) {
    std::uint32_t colour = bgr(0x123456);
    Custom custom = allUnset();
    // Adding before any click stores the given 0x123456 in cell 0; once pale green is chosen the
    // preview no longer shows it, so findColour finds the custom cell.
    whileOpen({[&] { clickText("Zu den benutzerdefinierten Farben hinzufügen"); },
               [&] { clickColour(kPaleGreen); },
               [&] { EXPECT_TRUE(findColour(0x123456)) << "the custom cell, the preview shows pale green"; },
               [&] { clickColour(0x123456); },
               [&] { os.key(Key::Enter); }});
    EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
    EXPECT_EQ(colour, bgr(0x123456));
    EXPECT_EQ(custom[0], bgr(0x123456));
}

// From inside a cell, rightwards past its frame and the gap, into the next cell.
Point nextCellRightOf(const platform::Surface& s, Point inCell) {
    // Steps right to the first face-coloured pixel, past that run of face colour, then 3 pixels
    // in; this relies on the cell's frame not being face-coloured.
    int x = inCell.x;
    while (x < s.width && s.at(x, inCell.y) != kFace) ++x;
    while (x < s.width && s.at(x, inCell.y) == kFace) ++x;
    return {x + 3, inCell.y};
}

TEST_F(ChooserTest, ASetCustomCellSelectsItsColourAnUnsetOneNothing) {
    Custom custom = allUnset();
    custom[0] = bgr(0x123456);
    struct Case {
        const char* name;
        bool clickTheUnsetNeighbour;
        std::uint32_t chosen;
    };
    // Clicking the unset cell beside cell 0 changes nothing, so the starting 0x345678 is
    // confirmed.
    for (const Case& c : {Case{"set cell", false, bgr(0x123456)}, Case{"unset cell", true, bgr(0x345678)}}) {
        SCOPED_TRACE(c.name);
        std::uint32_t colour = bgr(0x345678);
        whileOpen({[&] {
                       const std::optional<Point> cell = findColour(0x123456);
                       ASSERT_TRUE(cell);
                       const Point inside{cell->x + 2, cell->y + 2};
                       os.click(onScreen(c.clickTheUnsetNeighbour ? nextCellRightOf(pixels(), inside) : inside));
                   },
                   [&] { os.key(Key::Enter); }});
        EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
        EXPECT_EQ(colour, c.chosen);
    }
}

// Red has the focus first: Right makes 0x10 into 0x11, Tab moves to green, two Rights make 0x00
// into 0x02, Tab moves to blue and End sets 255, giving 0x1102FF.
TEST_F(ChooserTest, TheKeysMoveTheFocusedSliderStartingWithRed) {
    std::uint32_t colour = bgr(0x100000);
    Custom custom = allUnset();
    whileOpen({[&] { os.key(Key::Right); },
               [&] { os.key(Key::Tab); },
               [&] { os.key(Key::Right); },
               [&] { os.key(Key::Right); },
               [&] { os.key(Key::Tab); },
               [&] { os.key(Key::End); },
               [&] { EXPECT_TRUE(findText("255", kWindow)); },
               [&] { os.key(Key::Enter); }});
    EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
    EXPECT_EQ(colour, bgr(0x1102FF));
}

// One TColorDialog over three runs: a confirmed add of red fills cell 0, a cancelled add of teal
// keeps neither it nor the chosen colour, and a confirmed add of teal fills the next cell, 1.
TEST_F(ChooserTest, TheColourDialogKeepsTheCustomColoursOfConfirmedRunsOnly) {
    vcl::TColorDialog dialog;
    dialog.Color = colour::clRed;
    whileOpen({[&] { clickText("Zu den benutzerdefinierten Farben hinzufügen"); }, [&] { os.key(Key::Enter); }});
    ASSERT_TRUE(dialog.Execute());
    Custom kept = allUnset();
    kept[0] = static_cast<std::uint32_t>(colour::clRed);
    EXPECT_EQ(dialog.CustomColors(), kept);

    whileOpen({[&] { clickColour(kTeal); },
               [&] { clickText("Zu den benutzerdefinierten Farben hinzufügen"); },
               [&] { os.key(Key::Escape); }});
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.CustomColors(), kept);
    EXPECT_EQ(dialog.Color, colour::clRed);

    whileOpen({[&] { clickColour(kTeal); },
               [&] { clickText("Zu den benutzerdefinierten Farben hinzufügen"); },
               [&] { os.key(Key::Enter); }});
    ASSERT_TRUE(dialog.Execute());
    kept[1] = bgr(kTeal);
    EXPECT_EQ(dialog.CustomColors(), kept);
    EXPECT_EQ(dialog.Color, static_cast<vcl::TColor>(bgr(kTeal)));
}

}  // namespace
}  // namespace dialogs_test
