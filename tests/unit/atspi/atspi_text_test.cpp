// Object paths that other programs send us, and character offsets into UTF-8:
// only the exact forms handed out name a node, and no offset reads outside a text.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/atspi/atspi_text.hpp"

namespace platform::atspi {
namespace {

// Every id, up to the largest 32-bit value, must come back from its own path. Each rejected path
// breaks one form: empty, no number, a leading zero, a lone 0, trailing letters, a sign, one past
// the 32-bit range, a longer segment name, an extra segment, or another tail.
TEST(AtspiPaths, NodesRoundTripAndAnythingElseNamesNone) {
    for (const NodeId id : {kApplicationNode, NodeId{1}, NodeId{42}, NodeId{4294967295u}})
        EXPECT_EQ(nodeOfPath(pathOf(id)), id);
    for (const char* path : {"", "/", "/org/a11y/atspi/accessible", "/org/a11y/atspi/accessible/",
                             "/org/a11y/atspi/accessible/007", "/org/a11y/atspi/accessible/0",
                             "/org/a11y/atspi/accessible/12x", "/org/a11y/atspi/accessible/-1",
                             "/org/a11y/atspi/accessible/4294967296", "/org/a11y/atspi/accessibleX/1",
                             "/org/a11y/atspi/accessible/1/2", "/org/a11y/atspi/null"})
        EXPECT_EQ(nodeOfPath(path), std::nullopt) << path;
}

// ü takes two bytes in UTF-8, so these 14 bytes count 13 characters. A range is a character start
// and an exclusive end, and an end of -1 means the end of the text. characterAt answers the code
// point, 0xFC for ü.
TEST(AtspiText, OffsetsCountCharactersNotBytes) {
    const std::string text = "Grün: #FF8000";
    EXPECT_EQ(characterCount(text), 13);
    EXPECT_EQ(characters(text, 0, 4), "Grün");
    EXPECT_EQ(characters(text, 2, 3), "ü");
    EXPECT_EQ(characters(text, 6, -1), "#FF8000");
    EXPECT_EQ(characterAt(text, 2), 0xFCu);
    EXPECT_EQ(characterAt(text, 0), static_cast<std::uint32_t>('G'));
}

// Both ends are clamped into 0..3, so -5..99 and the whole int range both give all of "HEX". A
// start past the end gives "", and characterAt answers 0 for any offset off the text.
TEST(AtspiText, OffsetsOutsideTheTextAreClamped) {
    const std::string text = "HEX";
    EXPECT_EQ(characters(text, -5, 99), "HEX");
    EXPECT_EQ(characters(text, 5, 2), "");
    EXPECT_EQ(characters(text, 2, 1), "");
    EXPECT_EQ(characterAt(text, 3), 0u);
    EXPECT_EQ(characterAt(text, -1), 0u);
    EXPECT_EQ(characterAt(text, std::numeric_limits<int>::max()), 0u);
    EXPECT_EQ(characters(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), "HEX");
    EXPECT_EQ(characterCount(""), 0);
    EXPECT_EQ(characters("", 0, -1), "");
}

// The protocol's boundary types and granularities, as readers send them.
enum : std::uint32_t { kChar, kWordStart, kWordEnd, kSentenceStart, kSentenceEnd, kLineStart, kLineEnd };
// Values past these, such as boundary 7 or granularity 5 below, name no unit and give {}.
enum : std::uint32_t { kGranularChar, kGranularWord, kGranularSentence, kGranularLine, kGranularParagraph };

// Spans are a character start and an exclusive end, and {} means no unit. At the end 7, Before
// still finds {6,7}. Word-start units keep the space that follows, so offsets 2 and 4 of "Grün und
// Blau" both give {0,5}. Word-end units run from one end to the next: {0,4}, {4,8}, {8,13}.
TEST(AtspiText, UnitsAroundAnOffset) {
    struct Case {
        const char* text;
        int offset;
        std::uint32_t boundary;
        Around where;
        TextSpan span;
    };
    const Case cases[] = {
        {"#FF8000", 3, kChar, Around::At, {3, 4}},
        {"#FF8000", 3, kChar, Around::Before, {2, 3}},
        {"#FF8000", 6, kChar, Around::After, {}},
        {"#FF8000", 7, kChar, Around::At, {}},
        {"#FF8000", 7, kChar, Around::Before, {6, 7}},
        {"#FF8000", 0, kLineStart, Around::At, {0, 7}},
        {"#FF8000", 7, kLineEnd, Around::At, {0, 7}},
        {"#FF8000", 3, kLineStart, Around::After, {}},
        {"#FF8000", 3, kSentenceStart, Around::Before, {}},
        {"Grün und Blau", 2, kWordStart, Around::At, {0, 5}},
        {"Grün und Blau", 4, kWordStart, Around::At, {0, 5}},
        {"Grün und Blau", 5, kWordStart, Around::At, {5, 9}},
        {"Grün und Blau", 12, kWordStart, Around::Before, {5, 9}},
        {"Grün und Blau", 2, kWordStart, Around::After, {5, 9}},
        {"Grün und Blau", 2, kWordEnd, Around::At, {0, 4}},
        {"Grün und Blau", 4, kWordEnd, Around::At, {4, 8}},
        {"Grün und Blau", 13, kWordEnd, Around::At, {8, 13}},
        {"Grün und Blau", 2, kLineStart, Around::At, {0, 13}},
        {"Grün", -1, kChar, Around::At, {}},
        {"Grün", 5, kLineStart, Around::At, {}},
        {"Grün", 1, 7, Around::At, {}},
        {"", 0, kLineStart, Around::At, {}},
    };
    // All the table's cases share one assertion, so the message names the case that failed.
    for (const Case& c : cases) {
        EXPECT_EQ(boundarySpan(c.text, c.offset, c.boundary, c.where), c.span)
            << c.text << " @" << c.offset << " boundary " << c.boundary << " where " << static_cast<int>(c.where);
    }
}

// Here a word stops before its space: offset 6 gives "und" as {5,8}, and offset 4, the space
// itself, is in no word. Sentence, line and paragraph each cover the whole one-line text.
TEST(AtspiText, StringsOfAGranularity) {
    EXPECT_EQ(granularSpan("Grün und Blau", 2, kGranularChar), (TextSpan{2, 3}));
    EXPECT_EQ(granularSpan("Grün und Blau", 6, kGranularWord), (TextSpan{5, 8}));
    EXPECT_EQ(granularSpan("Grün und Blau", 4, kGranularWord), (TextSpan{})) << "a space is in no word";
    for (const std::uint32_t whole : {kGranularSentence, kGranularLine, kGranularParagraph})
        EXPECT_EQ(granularSpan("Grün und Blau", 13, whole), (TextSpan{0, 13}));
    EXPECT_EQ(granularSpan("Grün", 4, kGranularChar), (TextSpan{}));
    EXPECT_EQ(granularSpan("Grün", 9, kGranularLine), (TextSpan{}));
    EXPECT_EQ(granularSpan("Grün", 0, 5), (TextSpan{}));
}

// Boxes are x, y, width, height, laid edge to edge from x 10 to 32, and ranges clamp as text
// offsets do. (18,10) falls in the box from 17 to 25, giving 1. (32,10) lies on the last box's
// right edge and (10,4) lies above the top at 5, so both give -1.
TEST(AtspiText, BoxesOfRangesAndTheCharacterAtAPoint) {
    const std::vector<Rect> boxes = {{10, 5, 7, 13}, {17, 5, 8, 13}, {25, 5, 7, 13}};
    EXPECT_EQ(unitedBounds(boxes, 0, 3), (Rect{10, 5, 22, 13}));
    EXPECT_EQ(unitedBounds(boxes, 1, 2), (Rect{17, 5, 8, 13}));
    EXPECT_EQ(unitedBounds(boxes, -4, 99), (Rect{10, 5, 22, 13}));
    EXPECT_TRUE(unitedBounds(boxes, 2, 2).empty());
    EXPECT_EQ(characterAtPoint(boxes, {18, 10}), 1);
    EXPECT_EQ(characterAtPoint(boxes, {32, 10}), -1);
    EXPECT_EQ(characterAtPoint(boxes, {10, 4}), -1);
}

}  // namespace
}  // namespace platform::atspi
