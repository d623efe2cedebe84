// The portal's screenshot: PNG files of every colour type read as 0x00RRGGBB,
// damaged, hostile and oversized files refused without a crash or a hang, the
// file deleted only when it is the picture that was read, and reads in root
// coordinates mapped onto the picture's pixels at scale 1 and 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/portal/picture.hpp"
#include "tests/unit/portal/png_files.hpp"

namespace {

using platform::Rect;
using platform::portal::Picture;
using platform::portal::PictureFile;
using platform::portal::samplePicture;
using portal_test::ScratchFolder;
using portal_test::writePng;
using testing::HasSubstr;

// The PictureFile lives only for this call and is never asked to delete.
std::optional<Picture> readPng(const std::string& path, std::string& whyNot) {
    return PictureFile(path).readPng(whyNot);
}

// Whether anything, a dangling link too, is at path.
bool present(const std::string& path) {
    // lstat, not stat, so a link whose target is gone still counts as present.
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::vector<unsigned char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Most significant byte first, as PNG wants: 0x00004001 appends 00 00 40 01.
void appendBigEndian(std::vector<unsigned char>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// A PNG chunk is length, type, data, then a CRC computed over type and data but not the length.
void appendChunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    png.insert(png.end(), body.begin(), body.end());
    appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A well-formed header of an 8-bit RGB picture of any size, with no pixels
// behind it (libpng reads the header up to the first IDAT chunk).
std::vector<unsigned char> headerOnlyPng(std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // After width and height come bit depth 8, colour type 2, and compression, filter and
    // interlace methods 0.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    // An empty IDAT, so the header reads as valid while no pixel data follows.
    appendChunk(png, "IDAT", {});
    appendChunk(png, "IEND", {});
    return png;
}

// samples are laid out in `format`. colormap and colormapEntries are used only by the palette
// case, and pixels holds the expected 0x00RRGGBB in row order.
struct DecodeCase {
    const char* name;
    std::uint32_t format;
    int width, height;
    const void* samples;
    const void* colormap;
    int colormapEntries;
    std::vector<std::uint32_t> pixels;
};

TEST(PortalPicture, EveryColourTypeReadsAsRgb) {
    // Two rows of two pixels, three bytes each.
    const unsigned char rgb[] = {0xCC, 0x33, 0x66, 0x01, 0x02, 0x03, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
    // The second pixel has alpha 0x80, yet must read 0x102030.
    const unsigned char rgba[] = {0xCC, 0x33, 0x66, 0xFF, 0x10, 0x20, 0x30, 0x80};
    const unsigned char grey[] = {0x00, 0x80, 0xFF};
    // Two RGB entries: index 0 is 0xCC3366 and index 1 is 0x00FF00, so indices {1, 0, 1} read
    // 0x00FF00, 0xCC3366, 0x00FF00.
    const unsigned char palette[] = {0xCC, 0x33, 0x66, 0x00, 0xFF, 0x00};
    const unsigned char indices[] = {1, 0, 1};
    // 16-bit linear samples: 0 must read 0x000000 and 65535 must read 0xFFFFFF.
    const std::uint16_t linear[] = {0, 0, 0, 65535, 65535, 65535};
    const ScratchFolder folder;
    for (const DecodeCase& c : {
             DecodeCase{"rgb, two rows", PNG_FORMAT_RGB, 2, 2, rgb, nullptr, 0,
                        {0xCC3366, 0x010203, 0xFFFFFF, 0x000000}},
             // the colour of a translucent pixel is kept as it is, not darkened
             DecodeCase{"rgba", PNG_FORMAT_RGBA, 2, 1, rgba, nullptr, 0, {0xCC3366, 0x102030}},
             DecodeCase{"grey", PNG_FORMAT_GRAY, 3, 1, grey, nullptr, 0, {0x000000, 0x808080, 0xFFFFFF}},
             DecodeCase{"palette", PNG_FORMAT_RGB_COLORMAP, 3, 1, indices, palette, 2,
                        {0x00FF00, 0xCC3366, 0x00FF00}},
             DecodeCase{"16 bits linear", PNG_FORMAT_LINEAR_RGB, 2, 1, linear, nullptr, 0, {0x000000, 0xFFFFFF}},
         }) {
        // Every case writes over the same file.
        const std::string path = folder.file("picture.png");
        ASSERT_TRUE(writePng(path, c.width, c.height, c.format, c.samples, c.colormap, c.colormapEntries)) << c.name;
        std::string whyNot;
        const std::optional<Picture> picture = readPng(path, whyNot);
        ASSERT_TRUE(picture) << c.name << ": " << whyNot;
        EXPECT_EQ(picture->size, (platform::Size{c.width, c.height})) << c.name;
        EXPECT_EQ(picture->pixels, c.pixels) << c.name;
    }
}

TEST(PortalPicture, DamagedFilesAreRefused) {
    const ScratchFolder folder;
    std::vector<std::uint32_t> noise(64 * 64);
    // Pixels that differ from one another, so the file stays over the 1000 bytes that the cuts
    // below rely on.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const std::string good = folder.file("good.png");
    ASSERT_TRUE(portal_test::writeRgbPng(good, 64, 64, noise));
    const std::vector<unsigned char> bytes = bytesOf(good);
    ASSERT_GT(bytes.size(), 1000u);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x55;   // inside the compressed pixels: a CRC or zlib error
    for (const Case& c : {
             // Half the file ends inside the compressed pixels. 20 bytes are the 8-byte signature,
             // the IHDR length and type, and 4 bytes of width, so the cut lands inside the header.
             Case{"cut in the pixels", {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)}},
             Case{"cut in the header", {bytes.begin(), bytes.begin() + 20}},
             Case{"one byte changed", flipped},
             Case{"empty", {}},
             Case{"garbage", std::vector<unsigned char>(4096, 0xA5)},
             Case{"zero width", headerOnlyPng(0, 10)},
         }) {
        const std::string path = folder.file("damaged.png");
        writeBytes(path, c.bytes);
        std::string whyNot;
        // Each refusal must also give a reason.
        EXPECT_FALSE(readPng(path, whyNot)) << c.name;
        EXPECT_FALSE(whyNot.empty()) << c.name;
    }
}

// Refused from the header alone: the pixels are never allocated.
TEST(PortalPicture, OversizedHeadersAreRefusedBeforeDecoding) {
    const ScratchFolder folder;
    struct Case {
        std::uint32_t width, height;
    };
    // Either side above 16384 is refused, and so is 16384x16384 even though neither side passes
    // 16384. The reason must name the size as WxH.
    for (const Case& c : {Case{16385, 1}, Case{1, 16385}, Case{16384, 16384}, Case{100000, 100000}}) {
        const std::string path = folder.file("huge.png");
        writeBytes(path, headerOnlyPng(c.width, c.height));
        std::string whyNot;
        EXPECT_FALSE(readPng(path, whyNot));
        EXPECT_THAT(whyNot, HasSubstr(std::to_string(c.width) + "x" + std::to_string(c.height)));
    }
}

TEST(PortalPicture, OnlyRegularFilesAreOpened) {
    const ScratchFolder folder;
    const std::string fifo = folder.file("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string whyNot;
    EXPECT_FALSE(readPng(fifo, whyNot));   // and returns: a FIFO without a writer would block an open()
    // A directory and a missing path are refused as well.
    EXPECT_FALSE(readPng(folder.path(), whyNot));
    EXPECT_FALSE(readPng(folder.file("missing.png"), whyNot));
}

TEST(PortalPicture, OnlyAFileReadAsAPictureIsDeleted) {
    const ScratchFolder folder;
    const std::string png = folder.file("kept.png");
    ASSERT_TRUE(portal_test::writeRgbPng(png, 2, 1, {0x102030, 0x405060}));
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool read;
    };
    // Only the real PNG is read, so only it may go. The link's target is a valid PNG, but the link
    // itself is not read, and `png` must survive every case.
    for (const Case& c : {
             Case{"a PNG", [&](const std::string& at) { std::filesystem::copy_file(png, at); }, true},
             Case{"a text file", [](const std::string& at) { std::ofstream(at) << "precious\n"; }, false},
             Case{"a PNG too large", [](const std::string& at) { writeBytes(at, headerOnlyPng(100000, 100000)); },
                  false},
             Case{"a FIFO", [](const std::string& at) { mkfifo(at.c_str(), 0600); }, false},
             Case{"a directory", [](const std::string& at) { std::filesystem::create_directory(at); }, false},
             Case{"a symbolic link to a PNG", [&](const std::string& at) { std::filesystem::create_symlink(png, at); },
                  false},
         }) {
        const std::string path = folder.file("picture");
        c.make(path);
        PictureFile file(path);
        std::string whyNot;
        EXPECT_EQ(file.readPng(whyNot).has_value(), c.read) << c.name << ": " << whyNot;
        // Called whatever the read gave, since after a failed read it must remove nothing.
        file.deleteIfRead();
        EXPECT_EQ(present(path), !c.read) << c.name;
        EXPECT_TRUE(present(png)) << c.name;
        // Clears the shared path, whether file, link, FIFO or empty directory, for the next case.
        std::filesystem::remove(path);
    }
}

// What a portal, or anyone, may put at the path between the read and the delete.
TEST(PortalPicture, AFileInThePlaceOfTheOneReadStays) {
    const ScratchFolder folder;
    const std::string path = folder.file("picture.png");
    const std::string moved = folder.file("moved.png");
    const std::string other = folder.file("other.txt");
    struct Case {
        const char* name;
        std::function<void()> replace;
    };
    for (const Case& c : {
             Case{"another file renamed over it",
                  [&] {
                      std::ofstream(other) << "precious\n";
                      std::filesystem::rename(other, path);
                  }},
             Case{"moved away, a link to it in its place",
                  [&] {
                      std::filesystem::rename(path, moved);
                      std::filesystem::create_symlink(moved, path);
                  }},
         }) {
        // Written afresh each case, because the previous case removed it.
        ASSERT_TRUE(portal_test::writeRgbPng(path, 2, 1, {0x102030, 0x405060}));
        PictureFile file(path);
        std::string whyNot;
        ASSERT_TRUE(file.readPng(whyNot)) << c.name << ": " << whyNot;
        // Between the read and the delete, the entry at `path` becomes something else.
        c.replace();
        file.deleteIfRead();
        // Neither the renamed-in text file nor the link in the moved file's place may be removed.
        EXPECT_TRUE(present(path)) << c.name;
        std::filesystem::remove(path);
        // In the first case nothing was moved; removing a missing path just returns false.
        std::filesystem::remove(moved);
    }
}

// Each pixel tells where it is: 0x00XXYY.
Picture numberedPicture(int width, int height) {
    // Pixel (3, 5) is 0x0305. This holds while both coordinates stay under 256, and the largest
    // picture here is 80 wide.
    Picture picture{{width, height}, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.pixels.push_back(static_cast<std::uint32_t>(x << 8 | y));
    return picture;
}

std::vector<std::uint32_t> sample(const Picture& picture, Rect root, Rect r) {
    // Filled with 0xDEADBEEF first, so any pixel the sampler leaves unwritten fails the
    // comparison.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(r.width) * r.height, 0xDEADBEEF);
    samplePicture(picture, root, r, out.data());
    return out;
}

// What a 6x6 block at `tip` (one in from its top-left) reads on a picture
// `scale` times the root's size: device pixels one apart from the one under
// the tip, black where they leave the picture.
std::vector<std::uint32_t> expectedBlock(const Picture& picture, int scale, platform::Point tip) {
    std::vector<std::uint32_t> block;
    for (int j = -1; j < 5; ++j)
        for (int i = -1; i < 5; ++i) {
            // The tip maps to device pixel tip*scale, and neighbours step one device pixel. At
            // scale 2 with tip (10, 7), the first entry is device (19, 13), giving 0x130D.
            const int x = tip.x * scale + i, y = tip.y * scale + j;
            const bool on = x >= 0 && y >= 0 && x < picture.size.width && y < picture.size.height;
            block.push_back(on ? static_cast<std::uint32_t>(x << 8 | y) : 0u);
        }
    return block;
}

TEST(PortalPicture, ReadsMapTheRootOntoThePicture) {
    // The root is 40x30, so each picture is 40*scale by 30*scale.
    const Rect root{0, 0, 40, 30};
    struct Case {
        int scale;
        platform::Point tip;
    };
    for (const Case& c : {
             Case{1, {10, 7}}, Case{2, {10, 7}},
             Case{1, {0, 0}}, Case{2, {0, 0}},          // the block starts off the picture
             Case{1, {39, 29}}, Case{2, {39, 29}},      // and ends off it
         }) {
        const Picture picture = numberedPicture(root.width * c.scale, root.height * c.scale);
        EXPECT_EQ(sample(picture, root, {c.tip.x - 1, c.tip.y - 1, 6, 6}), expectedBlock(picture, c.scale, c.tip))
            << "scale " << c.scale << " at " << c.tip.x << "," << c.tip.y;
    }
}

TEST(PortalPicture, ReadsWhollyOffThePictureAreBlack) {
    const Picture picture = numberedPicture(80, 60);
    // Root (100, 100) lies beyond the 40x30 root, and root x -10 to -7 lies left of it, so every
    // pixel reads 0.
    EXPECT_EQ(sample(picture, {0, 0, 40, 30}, {100, 100, 3, 2}), std::vector<std::uint32_t>(6, 0u));
    EXPECT_EQ(sample(picture, {0, 0, 40, 30}, {-10, 5, 4, 1}), std::vector<std::uint32_t>(4, 0u));
}

}  // namespace
