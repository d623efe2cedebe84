// The committed files are what the generators make of their sources, byte for byte, and
// what the build embeds.
#include "resources/generators/generate.hpp"
#include "resources/resources.hpp"
#include "tests/unit/resources/test_files.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Committed, GeneratorOutputEqualsTheCommittedFiles) {
    // The whole art directory is generated in memory. Each result's name is collected so the last
    // loop can check that every file listed in kResources was among the outputs.
    const auto generated = resgen::generateAll(std::string(TINTARA_RESOURCE_DIR) + "/art");
    std::set<std::string> names;
    for (const resgen::GeneratedFile& f : generated) {
        names.insert(f.fileName);
        const std::vector<std::uint8_t> committed = restest::readCommitted(f.fileName);
        // readCommitted gives no bytes for a file it cannot read, so an empty result counts as not
        // committed. The ASSERT stops the test at the first such file.
        ASSERT_FALSE(committed.empty()) << f.fileName << " is not committed";
        EXPECT_TRUE(committed == f.bytes)
            << f.fileName << " differs from the generator's output: run the regenerate-resources target";
    }
    for (const restest::Named& n : restest::kResources) EXPECT_TRUE(names.count(n.file)) << n.file;
}

TEST(Committed, EmbeddedResourcesAreTheCommittedFiles) {
    for (const restest::Named& n : restest::kResources) {
        // The four-iterator std::equal also fails when the embedded and committed lengths differ,
        // not only when a byte differs.
        const std::span<const std::uint8_t> embedded = resources::find(n.resource);
        const std::vector<std::uint8_t> committed = restest::readCommitted(n.file);
        ASSERT_FALSE(embedded.empty()) << n.resource;
        EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), committed.begin(), committed.end())) << n.resource;
    }
}

TEST(Committed, UnknownNamesFindNothing) {
    // The empty name, a lower-case form of a listed name, and a name absent from kResources must
    // all give an empty span.
    EXPECT_TRUE(resources::find("").empty());
    EXPECT_TRUE(resources::find("tintara").empty());
    EXPECT_TRUE(resources::find("PALETTE").empty());
}

}  // namespace
