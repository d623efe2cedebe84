// Object paths that other programs send us, and character offsets into UTF-8:
// only the exact forms handed out name a node, and no offset reads outside a text.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/atspi/atspi_text.hpp"

namespace platform::atspi {
namespace {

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

TEST(AtspiText, OffsetsCountCharactersNotBytes) {
    const std::string text = "Grün: #FF8000";
    EXPECT_EQ(characterCount(text), 13);
    EXPECT_EQ(characters(text, 0, 4), "Grün");
    EXPECT_EQ(characters(text, 2, 3), "ü");
    EXPECT_EQ(characters(text, 6, -1), "#FF8000");
    EXPECT_EQ(characterAt(text, 2), 0xFCu);
    EXPECT_EQ(characterAt(text, 0), static_cast<std::uint32_t>('G'));
}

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

}  // namespace
}  // namespace platform::atspi
