/*
 * Checks vcl::WrapText against a table of cases, measuring width with characters, which counts
 * whole UTF-8 characters rather than bytes. Each WrapCase holds a description, the text, the width
 * and the lines expected. The parameterized test runs WrapText once per case and compares the
 * whole list of lines, and a failure shows the case's description.
 */
#include "vcl/text_wrap.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One unit per whole UTF-8 character, counted at its last byte; a character
// cut off at the end counts nothing, as a font draws nothing for it, so that a
// break inside a character would fit where it must not.
int characters(const std::string& text) {
    const auto continues = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool multiByte = (static_cast<unsigned char>(text[i]) & 0x80) != 0;
        // A byte ends a character when the byte after it is not a continuation byte, and the last
        // byte ends one if it is ASCII or is itself a continuation byte. For "ä" (bytes 0xC3 0xA4)
        // only 0xA4 counts, giving 1, while a lone 0xC3 at the end of the text gives 0.
        const bool ends = i + 1 < text.size() ? !continues(i + 1) : !multiByte || continues(i);
        count += ends;
    }
    return count;
}

struct WrapCase {
    const char* what;
    std::string text;
    int maxWidth;
    std::vector<std::string> lines;

    // gtest finds PrintTo by argument-dependent lookup, so a reported parameter prints as its
    // description instead of as raw bytes.
    friend void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.what; }
};

class WrapTextTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTest, BreaksAsExpected) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(vcl::WrapText(c.text, c.maxWidth, characters), c.lines) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTextTest,
    testing::Values(
        WrapCase{"words that fit share a line", "ab cd ef", 5, {"ab cd", "ef"}},
        WrapCase{"a line exactly full", "abc de", 6, {"abc de"}},
        WrapCase{"a word longer than the line is broken", "abcdefgh", 3, {"abc", "def", "gh"}},
        WrapCase{"a long word after a short one starts its own line", "ab cdefgh", 3, {"ab", "cde", "fgh"}},
        WrapCase{"the rest of a broken word takes the next words", "abcd e", 3, {"abc", "d e"}},
        WrapCase{"explicit newlines break", "ab\ncd", 10, {"ab", "cd"}},
        WrapCase{"an empty line between newlines is kept", "ab\n\ncd", 10, {"ab", "", "cd"}},
        WrapCase{"a closing newline leaves an empty line", "ab\n", 10, {"ab", ""}},
        WrapCase{"empty text is one empty line", "", 10, {""}},
        WrapCase{"umlauts count as one character each", "Größe über", 5, {"Größe", "über"}},
        WrapCase{"a long UTF-8 word breaks between characters", "äöüßäö", 4, {"äöüß", "äö"}},
        WrapCase{"a line one character wide", "äb c", 1, {"ä", "b", "c"}}));

}  // namespace
