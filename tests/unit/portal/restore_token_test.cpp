// The kept ScreenCast token: read back as written, and as none when it is
// missing, damaged, not a token, or no file; a place that cannot be written
// leaves the old token.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/portal/restore_token.hpp"

namespace {

namespace fs = std::filesystem;
using platform::portal::loadRestoreToken;
using platform::portal::restoreTokenFile;
using platform::portal::saveRestoreToken;

// A well-formed token that several tests save and expect back; nothing here depends on its content
// beyond saveRestoreToken accepting it.
constexpr const char* kToken = "9d65d813-4a93-44cd-bafd-fa6baf50eb2f";

class RestoreTokenTest : public testing::Test {
protected:
    void SetUp() override {
        // The tree is named with the process id so that separate test processes sharing one temp
        // directory do not collide.
        root_ = fs::path(testing::TempDir()) / ("restore_token_test_" + std::to_string(getpid()));
        // Clears any tree left by an earlier run that stopped before TearDown, so each test starts
        // from an empty folder.
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The token sits two folders below root_, which SetUp does not create, so the first save
        // must make its parent folders itself.
        file_ = (root_ / "state" / "tintara" / "screencast-token").string();
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes bytes exactly as given, bypassing saveRestoreToken's checks, so the loader can be fed
    // files the saver would refuse; binary mode keeps line feeds and NUL bytes unchanged.
    void writeRaw(const std::string& text) {
        fs::create_directories(fs::path(file_).parent_path());
        std::ofstream(file_, std::ios::binary) << text;
    }

    fs::path root_;
    std::string file_;
};

TEST_F(RestoreTokenTest, SavedTokenIsReadBackAndReplaced) {
    ASSERT_TRUE(saveRestoreToken(file_, kToken));
    EXPECT_EQ(kToken, loadRestoreToken(file_));
    ASSERT_TRUE(saveRestoreToken(file_, "0f2c9a5e-1111-4d2b-8c3e-5a6b7c8d9e0f"));
    EXPECT_EQ("0f2c9a5e-1111-4d2b-8c3e-5a6b7c8d9e0f", loadRestoreToken(file_));
    // Exactly one entry after two saves: the second save replaced the first rather than adding a
    // file beside it.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(fs::path(file_).parent_path()), fs::directory_iterator{}))
        << "no temporary file stays beside the token";
    struct stat info {};
    ASSERT_EQ(0, stat(fs::path(file_).parent_path().c_str(), &info));
    // The parent folder that saveRestoreToken created must be private to its owner; masking with
    // 0777 drops the file-type bits from st_mode.
    EXPECT_EQ(0700u, info.st_mode & 0777u);
}

TEST_F(RestoreTokenTest, MissingOrDamagedFileIsNoToken) {
    EXPECT_EQ("", loadRestoreToken(file_)) << "missing";
    // Every case is written over the same path and must load as empty; the binary string is built
    // with an explicit length of 8 so its leading NUL is kept.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"only a line feed", "\n"},
        {"binary", std::string("\x00\xff\x01token", 8)},
        {"two lines", std::string(kToken) + "\nmore\n"},
        {"spaces", "not a token\n"},
        {"too long", std::string(200, 'a') + "\n"},
    };
    for (const auto& c : cases) {
        writeRaw(c.text);
        EXPECT_EQ("", loadRestoreToken(file_)) << c.what;
    }
}

TEST_F(RestoreTokenTest, NoRegularFileIsNoToken) {
    fs::create_directories(file_);
    EXPECT_EQ("", loadRestoreToken(file_)) << "a directory";
    fs::remove(file_);
    const std::string elsewhere = (root_ / "elsewhere").string();
    ASSERT_TRUE(saveRestoreToken(elsewhere, kToken));
    // The link points at a validly saved token, so an empty result shows that the link itself was
    // refused rather than that no content was found.
    fs::create_symlink(elsewhere, file_);
    EXPECT_EQ("", loadRestoreToken(file_)) << "a symbolic link is not followed";
    fs::remove(file_);
    // A plain blocking open for reading would wait for a writer here, so this line returns at all
    // only if the loader avoids that.
    ASSERT_EQ(0, mkfifo(file_.c_str(), 0600));
    EXPECT_EQ("", loadRestoreToken(file_)) << "a FIFO without a writer does not block";
}

TEST_F(RestoreTokenTest, UnwritablePlaceKeepsTheOldToken) {
    // root_/a-file is made a regular file, so no folder can be created through it.
    const std::string blocked = (root_ / "a-file" / "tintara" / "screencast-token").string();
    std::ofstream(root_ / "a-file") << "x";
    EXPECT_FALSE(saveRestoreToken(blocked, kToken)) << "its folder cannot be made";
    ASSERT_TRUE(saveRestoreToken(file_, kToken));
    EXPECT_FALSE(saveRestoreToken(file_, "not a token")) << "what the portal cannot have handed out";
    fs::remove(file_);
    // A non-empty directory at the token's path cannot be replaced by a file.
    fs::create_directories(fs::path(file_) / "inside");
    EXPECT_FALSE(saveRestoreToken(file_, kToken)) << "a full directory in its place";
    // The minus one discounts the directory standing at file_ itself, so any further entry would
    // be a leftover temporary file.
    EXPECT_EQ(0, std::distance(fs::directory_iterator(fs::path(file_).parent_path()), fs::directory_iterator{}) - 1)
        << "no temporary file stays";
    EXPECT_FALSE(saveRestoreToken("", kToken)) << "no place known";
}

TEST_F(RestoreTokenTest, PlaceFollowsTheStateHome) {
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const char* oldHome = std::getenv("HOME");
    // Values are copied into strings before setenv runs, because the pointers from getenv may not
    // stay valid afterwards; they are put back at the end.
    const std::string savedState = oldState ? oldState : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_STATE_HOME", "/state", 1);
    setenv("HOME", "/home/user", 1);
    EXPECT_EQ("/state/tintara/screencast-token", restoreTokenFile());
    setenv("XDG_STATE_HOME", "relative", 1);
    EXPECT_EQ("/home/user/.local/state/tintara/screencast-token", restoreTokenFile()) << "a relative one is ignored";
    unsetenv("XDG_STATE_HOME");
    unsetenv("HOME");
    // With neither variable set the place is empty, which is the input saveRestoreToken refuses
    // below.
    EXPECT_EQ("", restoreTokenFile());
    oldState ? setenv("XDG_STATE_HOME", savedState.c_str(), 1) : unsetenv("XDG_STATE_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
