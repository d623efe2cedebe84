// The file:// URIs the portal names its screenshot by: the file it means, and
// every other URI refused rather than read or deleted.
#include <gtest/gtest.h>

#include "platform/portal/file_uri.hpp"

namespace {

using platform::portal::pathOfFileUri;

TEST(FileUri, LocalFilesAreDecoded) {
    struct Case {
        const char* uri;
        const char* path;
    };
    for (const Case& c : {
             Case{"file:///tmp/out.png", "/tmp/out.png"},
             Case{"file://localhost/tmp/out.png", "/tmp/out.png"},
             Case{"FILE://LocalHost/tmp/out.png", "/tmp/out.png"},
             Case{"file:///home/a%20b/Bilder/Bildschirmfoto%20von%202024.png", "/home/a b/Bilder/Bildschirmfoto von 2024.png"},
             Case{"file:///tmp/%C3%A4%c3%b6.png", "/tmp/\xC3\xA4\xC3\xB6.png"},
             Case{"file:///tmp/100%25%3F%23.png", "/tmp/100%?#.png"},
             Case{"file:///tmp/a%2Fb", "/tmp/a/b"},
             Case{"file:///tmp/..png", "/tmp/..png"},
             Case{"file:///", "/"},
         }) {
        EXPECT_EQ(pathOfFileUri(c.uri), std::optional<std::string>(c.path)) << c.uri;
    }
}

TEST(FileUri, AnythingElseIsRefused) {
    for (const char* uri : {
             "",
             "file:",
             "file:/tmp/out.png",                  // no authority
             "file://tmp/out.png",                 // "tmp" is a host
             "file://otherhost/tmp/out.png",
             "file://localhost",                   // no path
             "http://localhost/tmp/out.png",
             "/tmp/out.png",
             "files:///tmp/out.png",
             "file:///tmp/out.png?x=1",
             "file:///tmp/out.png#part",
             "file:///tmp/out%2",                  // cut-off escape
             "file:///tmp/out%G0.png",
             "file:///tmp/out%0G.png",
             "file:///tmp/a%00b.png",              // NUL ends a C path early
             "file:///tmp/a\nb.png",
             "file:///tmp/../etc/passwd",
             "file:///tmp/%2E%2E/etc/passwd",      // the same, escaped
             "file:///tmp/./out.png",
             "file:///tmp/..",
         }) {
        EXPECT_EQ(pathOfFileUri(uri), std::nullopt) << uri;
    }
}

}  // namespace
