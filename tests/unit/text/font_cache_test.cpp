// The cache of fontconfig's choices: written by the first start, used by the
// next, dropped whenever a font, the configuration or the cache itself
// changes, and never the cause of other fonts, of a wait or of a failed start.
// Runs on a private fontconfig setup: its own font directory, configuration
// and caches.
#include "platform/freetype/font_cache.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/freetype/text.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The fonts are copied from this system directory, so the test needs the DejaVu Sans, Sans Bold,
// Sans Mono and Serif files installed there.
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";

// The pixels of the layout's faces, regular and bold, as one start draws them.
struct Drawn {
    Surface regular, bold;
    // Copied from FreeTypeText::loadedFontconfig after both draws; the tests read true as a start
    // that went to fontconfig rather than to the cache.
    bool loadedFontconfig = false;
};

// A new FreeTypeText per call stands for one start. It draws the same string in regular and bold,
// each onto its own 160x16 surface.
Drawn drawLayoutFaces() {
    FreeTypeText text;
    Drawn drawn;
    for (auto [surface, bold] : {std::pair{&drawn.regular, false}, std::pair{&drawn.bold, true}}) {
        surface->resize(160, 16);
        text.draw(*surface, {0, 0, 160, 16}, {0, 0}, {"", 11, bold}, "Farbwähler 0123 ÄÖÜ", 0xFFFFFF);
    }
    drawn.loadedFontconfig = text.loadedFontconfig();
    return drawn;
}

// Only the pixels are compared; whether fontconfig was loaded is ignored.
bool sameFonts(const Drawn& a, const Drawn& b) {
    return a.regular.pixels == b.regular.pixels && a.bold.pixels == b.bold.pixels;
}

class FontCacheTest : public testing::Test {
protected:
    // Builds a per-process directory under TempDir holding two DejaVu fonts, an empty conf.d, a
    // home, and a fonts.conf. That file names the fonts directory, a private fontconfig cache
    // directory, and conf.d as an optional include. The environment is then pointed at it all.
    void SetUp() override {
        root_ = fs::path(testing::TempDir()) / ("font_cache_test_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "fonts");
        fs::create_directories(root_ / "conf.d");
        fs::create_directories(root_ / "home");
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            fs::copy_file(std::string(kSystemFonts) + file, root_ / "fonts" / file);
        std::ofstream(root_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << (root_ / "fonts").string()
                                            << "</dir>\n<cachedir>" << (root_ / "fccache").string()
                                            << "</cachedir>\n<include ignore_missing=\"yes\">"
                                            << (root_ / "conf.d").string() << "</include>\n</fontconfig>\n";
        setEnvironment("FONTCONFIG_FILE", (root_ / "fonts.conf").string());
        // HOME is moved so that the user's fontconfig file lives under root_/home, where one
        // change case creates it.
        setEnvironment("HOME", (root_ / "home").string());
        useCacheHome(root_ / "cache");
    }
    void TearDown() override {
        // Each variable changed during the test gets back its first saved value, or is unset if it
        // had none.
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        fs::remove_all(root_);
    }

    void setEnvironment(const std::string& name, const std::string& value) {
        // Only the first call per name saves the old value, so later calls cannot overwrite what
        // TearDown restores.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }
    void useCacheHome(const fs::path& home) { setEnvironment("XDG_CACHE_HOME", home.string()); }
    // The path is read from XDG_CACHE_HOME at each call, so it follows the latest useCacheHome.
    fs::path cacheFile() const { return fs::path(std::getenv("XDG_CACHE_HOME")) / "tintara" / "fonts"; }

    // The cache's entries point at another file; the stamps stay as they were.
    void nameFontFilesAs(const fs::path& font) {
        // Only lines starting with "f\t" are changed: everything after their last tab becomes the
        // given path. All other lines are copied unchanged.
        std::ifstream in(cacheFile());
        std::string text, line;
        while (std::getline(in, line)) {
            if (line.starts_with("f\t")) line = line.substr(0, line.rfind('\t') + 1) + font.string();
            text += line + "\n";
        }
        in.close();
        std::ofstream(cacheFile()) << text;
    }

    // What a start without any cache draws, now.
    Drawn withoutCache() {
        // Each call uses a new, never-used cache directory numbered by fresh_. This way no earlier
        // cache can take part, and the previous cache home is restored afterwards.
        const std::string kept = std::getenv("XDG_CACHE_HOME");
        useCacheHome(root_ / ("fresh" + std::to_string(++fresh_)));
        Drawn drawn = drawLayoutFaces();
        useCacheHome(kept);
        return drawn;
    }

    fs::path root_;

private:
    std::map<std::string, std::optional<std::string>> saved_;
    int fresh_ = 0;
};

TEST_F(FontCacheTest, TheFirstStartWritesItAndTheNextUsesIt) {
    const Drawn first = drawLayoutFaces();
    EXPECT_TRUE(first.loadedFontconfig);
    // The first start must have created the cache file at <XDG_CACHE_HOME>/tintara/fonts.
    ASSERT_TRUE(fs::is_regular_file(cacheFile()));

    const Drawn second = drawLayoutFaces();
    EXPECT_FALSE(second.loadedFontconfig);
    EXPECT_TRUE(sameFonts(first, second));
    // The pixels drawn from the cache must equal those of a start that never saw a cache.
    EXPECT_TRUE(sameFonts(second, withoutCache()));
    // Nothing but the cache is left in its directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(cacheFile().parent_path()), fs::directory_iterator{}), 1);
}

TEST_F(FontCacheTest, AnyChangeBehindItSendsTheStartBackToFontconfig) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the bold font file removed", [&] { fs::remove(root_ / "fonts" / "DejaVuSans-Bold.ttf"); }},
        {"a font file replaced by another",
         [&] {
             fs::remove(root_ / "fonts" / "DejaVuSans.ttf");
             fs::copy_file(std::string(kSystemFonts) + "DejaVuSansMono.ttf", root_ / "fonts" / "DejaVuSans.ttf");
         }},
        {"a font added to the font directory",
         [&] { fs::copy_file(std::string(kSystemFonts) + "DejaVuSerif.ttf", root_ / "fonts" / "DejaVuSerif.ttf"); }},
        {"a configuration file added",
         [&] {
             std::ofstream(root_ / "conf.d" / "50-prefer-serif.conf")
                 << "<?xml version=\"1.0\"?>\n<fontconfig><match><edit name=\"family\" mode=\"prepend\">"
                    "<string>DejaVu Serif</string></edit></match></fontconfig>\n";
         }},
        {"the user's configuration created",
         [&] {
             fs::create_directories(root_ / "home" / ".config" / "fontconfig");
             std::ofstream(root_ / "home" / ".config" / "fontconfig" / "fonts.conf") << "<fontconfig/>\n";
         }},
        {"another configuration chosen",
         [&] {
             fs::copy_file(root_ / "fonts.conf", root_ / "other.conf");
             setEnvironment("FONTCONFIG_FILE", (root_ / "other.conf").string());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first draw writes the cache for the state left by the previous case, so the second
        // must not need fontconfig.
        drawLayoutFaces();
        ASSERT_FALSE(drawLayoutFaces().loadedFontconfig);
        c.change();
        const Drawn after = drawLayoutFaces();
        // After each change, the next start must go back to fontconfig and draw what a start
        // without any cache draws.
        EXPECT_TRUE(after.loadedFontconfig);
        EXPECT_TRUE(sameFonts(after, withoutCache()));
        EXPECT_FALSE(drawLayoutFaces().loadedFontconfig) << "the cache is written anew";
    }
}

TEST_F(FontCacheTest, ABrokenOrUnusableCacheCostsNothingButTheTime) {
    // The reference is drawn once, before any damage, from a fresh cache directory.
    const Drawn reference = withoutCache();
    struct Case {
        const char* name;
        std::function<void()> damage;
        // This tells whether a cache can be written again after the damaged start. It is false for
        // the directory in the cache's place and for the cache directory that cannot be made, so
        // their third start still loads fontconfig.
        bool writable;
    };
    const Case cases[] = {
        {"garbage", [&] { std::ofstream(cacheFile()) << "\x01\x02 not a cache\n"; }, true},
        {"cut off after its key",
         [&] {
             std::ifstream in(cacheFile());
             std::string magic, key;
             std::getline(in, magic);
             std::getline(in, key);
             in.close();
             // Only the first two lines, the ones read into magic and key, are written back.
             std::ofstream(cacheFile()) << magic << "\n" << key << "\n";
         },
         true},
        {"its fonts' files named wrongly", [&] { nameFontFilesAs("/nonexistent/font.ttf"); }, true},
        // a FIFO without a writer, which an open() would wait on for ever
        {"its fonts' files named as a FIFO",
         [&] {
             // mkfifo makes the FIFO that the rewritten entries will name.
             mkfifo((root_ / "font-fifo").c_str(), 0600);
             nameFontFilesAs(root_ / "font-fifo");
         },
         true},
        {"unreadable: a directory in its place",
         [&] {
             fs::remove(cacheFile());
             fs::create_directory(cacheFile());
         },
         false},
        {"unreadable: a FIFO in its place",
         [&] {
             fs::remove(cacheFile());
             mkfifo(cacheFile().c_str(), 0600);
         },
         true},
        {"unreadable: a link to a FIFO in its place",
         [&] {
             fs::remove(cacheFile());
             mkfifo((root_ / "cache-fifo").c_str(), 0600);
             fs::create_symlink(root_ / "cache-fifo", cacheFile());
         },
         true},
        {"its directory cannot be made",
         [&] {
             std::ofstream(root_ / "plain-file") << "x";
             // The cache home lies under a regular file, so the cache directory cannot be created.
             useCacheHome(root_ / "plain-file" / "cache");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the default cache home with no cache. remove_all also clears a
        // directory or FIFO that an earlier case left in the cache's place.
        useCacheHome(root_ / "cache");
        fs::remove_all(cacheFile());
        // This start writes a valid cache for the damage to act on.
        drawLayoutFaces();
        c.damage();
        const Drawn damaged = drawLayoutFaces();
        EXPECT_TRUE(sameFonts(damaged, reference));
        EXPECT_TRUE(damaged.loadedFontconfig);
        // A third start uses the cache rewritten by the damaged start only where one could be
        // written.
        EXPECT_EQ(drawLayoutFaces().loadedFontconfig, !c.writable);
    }
}

}  // namespace
}  // namespace platform
