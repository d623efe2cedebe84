// Lower case on the Unix backends: every letter, not only ASCII ones, and
// bytes that are not UTF-8 kept rather than lost.
#include <gtest/gtest.h>

#include "platform/locale/lower_case.hpp"

namespace {

TEST(LowerCase, LowersEveryLetterAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* lower;
    };
    for (const Case& c : {
             Case{"TINTARA", "tintara"},
             Case{"FARBWÄHLER Ö", "farbwähler ö"},
             Case{"ÉCRAN ÇA ŒUVRE", "écran ça œuvre"},
             Case{"ΣΟΦΊΑ КРАСНЫЙ", "σοφία красный"},
             Case{"Picker 2000 - v1.2", "picker 2000 - v1.2"},
             Case{"straße", "straße"},
             Case{"", ""},
             Case{"AB\xFF" "C\xC3", "ab\xFF" "c\xC3"},   // a stray byte and a cut-off sequence
         }) {
        EXPECT_EQ(platform::locale::lowerCase(c.text), c.lower) << c.text;
    }
}

}  // namespace
