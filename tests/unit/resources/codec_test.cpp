/*
 * Checks the BMP and ICO/CUR decoders against the embedded resource files and against byte streams
 * built by hand. The first group decodes each committed picture by resource name and pins its
 * size, depth and chosen pixels. The second builds BMPs of every depth with makeBmp and expects
 * each pixel back in top-down order. The last group feeds truncated, patched and randomly flipped
 * copies of the resources and expects rejection, or at least a clean return. Raw header fields are
 * read and patched through u32 and put32 at fixed little-endian offsets.
 */
#include "resources/codec.hpp"
#include "resources/resources.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <vector>

namespace {

using resources::decodeBmp;
using resources::decodeIconGroup;
using resources::Image;
using Bytes = std::vector<std::uint8_t>;

// Copies the named resource into a vector so tests can read or patch header fields in place.
Bytes bytesOf(const char* name) {
    const std::span<const std::uint8_t> s = resources::find(name);
    return {s.begin(), s.end()};
}

// rgb drops the top byte and alpha keeps only it; for example 0x80FF0000 gives rgb 0xFF0000 and
// alpha 0x80.
std::uint32_t rgb(std::uint32_t argb) { return argb & 0xFFFFFF; }
std::uint32_t alpha(std::uint32_t argb) { return argb >> 24; }

// Little-endian read of four bytes; the last byte is cast before the shift by 24 because it would
// otherwise promote to int, and a byte of 0x80 or more shifted that far overflows a signed int.
std::uint32_t u32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// Writes the low byte first; there is no bounds check, so callers pass offsets that lie inside b.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A failed decode fails the test without stopping it and returns a default Image, leaving the
// caller's size ASSERTs to stop the test.
Image bmp(const char* name) {
    const std::optional<Image> image = decodeBmp(resources::find(name));
    EXPECT_TRUE(image.has_value()) << name;
    return image.value_or(Image{});
}

// ---- The committed pictures ----

TEST(Assets, EyedropperImage) {
    const Bytes file = bytesOf("CUR_IMG");
    ASSERT_GE(file.size(), 54u);
    // Offset 10 is where the pixel data starts: 54 bytes of headers plus 256 table entries of 4
    // bytes each, 1078 in all.
    EXPECT_EQ(u32(file, 10), 54u + 1024u) << "256-entry colour table";
    const Image im = bmp("CUR_IMG");
    ASSERT_EQ(im.width, 32);
    ASSERT_EQ(im.height, 32);
    EXPECT_EQ(im.bitsPerPixel, 8);
    // The height field at 22 is read as signed; a positive height means rows are stored bottom row
    // first.
    EXPECT_GT(static_cast<std::int32_t>(u32(file, 22)), 0) << "stored bottom-up";
    // The decoder hands rows back top first, so (0, 31) is the bottom-left pixel whatever the
    // storage order.
    EXPECT_EQ(rgb(im.pixel(0, 31)), 0xC0C0C0u) << "bottom-left pixel is the transparent colour";
    const std::set<std::uint32_t> allowed{0x000000, 0xFFFFFF, 0xA6CAF0, 0x6080C0, 0x006080, 0x004040, 0xC0C0C0};
    std::set<std::uint32_t> used;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t c = rgb(im.pixel(x, y));
            used.insert(c);
            EXPECT_TRUE(allowed.count(c)) << x << "," << y;
            // Outside columns 0-22 and rows 0-21 every pixel must be background.
            if (x > 22 || y > 21) {
                EXPECT_EQ(c, 0xC0C0C0u) << "drawing only in columns 0-22, rows 0-21";
            }
        }
    EXPECT_EQ(used, allowed);
    EXPECT_NE(rgb(im.pixel(0, 0)), 0xC0C0C0u) << "the tip";
    // The drawing has no C0C0C0 pixel: every C0C0C0 pixel is background, 8-connected to the border
    // (the one-pixel gap beside the bulb's second line is background, running out diagonally).
    std::vector<bool> seen(32 * 32);
    // A breadth-first fill seeded with every border pixel; corner pixels are pushed twice, and
    // seen stops duplicates from being counted twice.
    std::queue<std::pair<int, int>> todo;
    for (int i = 0; i < 32; ++i)
        for (auto [x, y] : {std::pair{i, 0}, {i, 31}, {0, i}, {31, i}}) todo.push({x, y});
    int reached = 0, background = 0;
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        // Off-grid neighbours are dropped here, so the loops below may push positions outside 0-31
        // without checks.
        if (x < 0 || y < 0 || x > 31 || y > 31 || seen[y * 32 + x] || rgb(im.pixel(x, y)) != 0xC0C0C0) continue;
        seen[y * 32 + x] = true;
        ++reached;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) todo.push({x + dx, y + dy});
    }
    for (std::uint32_t c : im.argb) background += rgb(c) == 0xC0C0C0;
    // If the fill reached every C0C0C0 pixel, no background pixel is enclosed by the drawing.
    EXPECT_EQ(reached, background);
}

TEST(Assets, EyedropperCursorIsTheImageInItsOwnBlues) {
    const std::vector<Image> cursor = decodeIconGroup(resources::find("TINTARA"));
    ASSERT_EQ(cursor.size(), 1u);
    const Image& c = cursor[0];
    ASSERT_EQ(c.width, 32);
    ASSERT_EQ(c.height, 32);
    EXPECT_EQ(c.bitsPerPixel, 8);
    EXPECT_EQ(c.hotspotX, 0);
    EXPECT_EQ(c.hotspotY, 0);
    const Bytes file = bytesOf("TINTARA");
    // Byte 2 is the low byte of the directory's type field: 2 marks a cursor, 1 an icon.
    EXPECT_EQ(file[2], 2) << "a CUR file";
    const Image im = bmp("CUR_IMG");
    // Maps each colour of CUR_IMG to the cursor's colour at the same place; the background is left
    // out, and blues.at throws for an unmapped colour, which fails the test.
    const std::map<std::uint32_t, std::uint32_t> blues{
        {0x000000, 0x000000}, {0xFFFFFF, 0xFFFFFF}, {0xA6CAF0, 0x8ED4FF},
        {0x6080C0, 0x6B8FFF}, {0x006080, 0x006296}, {0x004040, 0x003250}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t i = rgb(im.pixel(x, y));
            const std::uint32_t p = c.pixel(x, y);
            if (i == 0xC0C0C0) {
                // Background must come out as an all-zero pixel.
                EXPECT_EQ(p, 0x00000000u) << "mask over black, no inverting pixel, at " << x << "," << y;
            } else {
                EXPECT_EQ(alpha(p), 0xFFu) << x << "," << y;
                EXPECT_EQ(rgb(p), blues.at(i)) << x << "," << y;
            }
        }
    EXPECT_EQ(alpha(c.pixel(0, 0)), 0xFFu) << "the hotspot is the tip";
}

TEST(Assets, PinPixelsAsSpecified) {
    const Bytes file = bytesOf("COLPIN");
    const std::vector<Image> pin = decodeIconGroup(file);
    ASSERT_EQ(pin.size(), 1u);
    const Image& p = pin[0];
    ASSERT_EQ(p.width, 16);
    ASSERT_EQ(p.height, 16);
    EXPECT_EQ(p.bitsPerPixel, 4);
    EXPECT_EQ(file[2], 1) << "an ICO file";
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The pin is a cross of two-pixel-wide lines in columns and rows 7 and 8, with the 2x2
            // centre left out.
            const bool vertical = (x == 7 || x == 8) && !(y == 7 || y == 8);
            const bool horizontal = (y == 7 || y == 8) && !(x == 7 || x == 8);
            std::uint32_t want = 0;   // transparent over black
            if (vertical || horizontal) {
                const int along = vertical ? y : x;
                // Distance from the nearer edge, with even distances white and odd ones black: in
                // column 7, y=0 gives 0 (white), y=1 gives 1 (black), y=6 gives 6 and y=9 gives
                // 15-9=6, so the pixels beside the centre are both white.
                const int distance = along < 7 ? along : 15 - along;
                want = distance % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
            }
            EXPECT_EQ(p.pixel(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(alpha(p.pixel(8, 8)), 0u) << "the picked pixel shows through";
}

TEST(Assets, StayOnTopImage) {
    const Image im = bmp("IMG1");
    ASSERT_EQ(im.width, 20);
    ASSERT_EQ(im.height, 20);
    EXPECT_EQ(im.bitsPerPixel, 24);
    // All four corners carry the background colour.
    for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}}) EXPECT_EQ(rgb(im.pixel(x, y)), 0xD6D7D9u);
    std::set<std::uint32_t> shades;
    for (std::uint32_t c : im.argb) shades.insert(rgb(c));
    EXPECT_GE(shades.size(), 60u) << "anti-aliased";
    // Blue is the low byte in 0xAARRGGBB; it must exceed red by more than 40.
    const auto blueish = [](std::uint32_t c) { return (c & 0xFF) > ((c >> 16) & 0xFF) + 40; };
    EXPECT_TRUE(blueish(im.pixel(7, 6))) << "knob";
    EXPECT_TRUE(blueish(im.pixel(9, 9))) << "collar";
    EXPECT_TRUE(blueish(im.pixel(11, 13))) << "body";
    EXPECT_LT(rgb(im.pixel(7, 6)) & 0xFF, 0x90u) << "the knob is dark navy";
}

TEST(Assets, SwapImageGivenPoints) {
    const Image im = bmp("IMAGE1");
    ASSERT_EQ(im.width, 13);
    ASSERT_EQ(im.height, 13);
    EXPECT_EQ(im.bitsPerPixel, 24);
    EXPECT_EQ(rgb(im.pixel(0, 12)), 0xD6D7D9u);
    EXPECT_EQ(rgb(im.pixel(12, 0)), 0xD6D7D9u);
    // Scattered points plus the runs added below, all of which must be pure black.
    std::vector<std::pair<int, int>> black{{2, 3}, {8, 4}, {9, 10}};
    for (int y = 1; y <= 5; ++y) black.push_back({4, y});
    for (int x = 2; x <= 7; ++x) black.push_back({x, 3});
    for (int y = 5; y <= 8; ++y) black.push_back({9, y});
    for (int x = 7; x <= 11; ++x) black.push_back({x, 8});
    for (int x = 8; x <= 10; ++x) black.push_back({x, 9});
    for (auto [x, y] : black) EXPECT_EQ(rgb(im.pixel(x, y)), 0u) << x << "," << y;
    for (int x = 0; x < 13; ++x) EXPECT_EQ(rgb(im.pixel(x, 11)), 0xD6D7D9u) << "nothing below the tip";
    for (int y = 0; y < 13; ++y) EXPECT_EQ(rgb(im.pixel(1, y)), 0xD6D7D9u) << "nothing left of the tip";
}

TEST(Assets, CopyGlyph) {
    const Image im = bmp("COPYGLYPH");
    ASSERT_EQ(im.width, 15);
    ASSERT_EQ(im.height, 17);
    EXPECT_EQ(im.bitsPerPixel, 24);
    // The bottom-left pixel, (0, 16), gives the transparent colour, as on CUR_IMG.
    EXPECT_EQ(rgb(im.pixel(0, 16)), 0xFFFFFFu) << "bottom-left is the transparent colour";
    for (int y : {4, 6, 8, 10, 12})
        for (int x = 3; x <= 11; ++x) EXPECT_EQ(rgb(im.pixel(x, y)), 0x008284u) << x << "," << y;
    for (int y = 4; y <= 13; ++y) EXPECT_EQ(rgb(im.pixel(4, y)), 0x008284u) << y;
    // Column 7 on odd rows lies between the ruled lines and must stay white.
    for (int y : {5, 7, 9, 11, 13}) EXPECT_EQ(rgb(im.pixel(7, y)), 0xFFFFFFu) << "sheet between lines, row " << y;
    const std::set<std::uint32_t> allowed{0xFFFFFF, 0x008284, 0x000000, 0x848200, 0x848284, 0xFFFF00, 0xC6C3C6};
    std::set<std::uint32_t> used;
    for (std::uint32_t c : im.argb) used.insert(rgb(c));
    EXPECT_EQ(used, allowed);
}

TEST(Assets, ApplicationIconHasTheSevenImages) {
    const std::vector<Image> icon = decodeIconGroup(resources::find("MAINICON"));
    ASSERT_EQ(icon.size(), 7u);
    // The seven images in stored order: four sizes at 4 and 8 bits, then three of the sizes again
    // at 32 bits.
    const int sizes[] = {64, 48, 32, 16, 48, 32, 16};
    const int depths[] = {4, 8, 8, 8, 32, 32, 32};
    const std::set<std::uint32_t> standard{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                           0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                           0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (std::size_t i = 0; i < 7; ++i) {
        const Image& im = icon[i];
        EXPECT_EQ(im.width, sizes[i]) << i;
        EXPECT_EQ(im.height, sizes[i]) << i;
        EXPECT_EQ(im.bitsPerPixel, depths[i]) << i;
        int transparent = 0, opaque = 0, soft = 0;
        for (std::uint32_t c : im.argb) {
            transparent += alpha(c) == 0;
            opaque += alpha(c) == 255;
            soft += alpha(c) != 0 && alpha(c) != 255;
            // Only opaque pixels of the 4-bit image are held to the 16-colour set.
            if (depths[i] == 4 && alpha(c) == 255) {
                EXPECT_TRUE(standard.count(rgb(c))) << std::hex << c;
            }
        }
        EXPECT_GT(transparent, 0) << i;
        // More than a fifth of each image must be fully opaque.
        EXPECT_GT(opaque, im.width * im.height / 5) << i;
        // Only 32-bit images may have partial alpha; the others must be fully transparent or fully
        // opaque.
        if (depths[i] == 32) {
            EXPECT_GT(soft, 0) << "soft alpha edges, image " << i;
        } else {
            EXPECT_EQ(soft, 0) << "hard edges, image " << i;
        }
    }
}

// ---- The decoder on hand-made files ----

// A BMP of `bits` per pixel; `values` are colour indices (<= 8 bits) or 0xAARRGGBB.
Bytes makeBmp(int bits, int w, int h, bool topDown, const std::vector<std::uint32_t>& table,
              const std::vector<std::uint32_t>& values) {
    // Rows are padded to a 4-byte boundary: with w=5, 4 bits give 20 bits, rounded to 4 bytes; 24
    // bits give 120 bits, rounded to 16 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    // A 14-byte file header and a 40-byte info header come first, then 4 bytes per table entry.
    const std::size_t offset = 54 + 4 * table.size();
    Bytes b(offset + stride * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, static_cast<std::uint32_t>(offset));
    // Info header: size 40 at 14, width at 18, height at 22 (negative for top-down), planes at 26,
    // bit count at 28 and colours used at 46; the compression field at 30 stays 0.
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(w));
    put32(b, 22, static_cast<std::uint32_t>(topDown ? -h : h));
    b[26] = 1;
    b[28] = static_cast<std::uint8_t>(bits);
    put32(b, 46, static_cast<std::uint32_t>(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) put32(b, 54 + 4 * i, table[i]);
    for (int y = 0; y < h; ++y) {
        // Bottom-up files store the last image row first, so image row y goes to file row h-1-y.
        const std::size_t row = offset + stride * static_cast<std::size_t>(topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = values[static_cast<std::size_t>(y * w + x)];
            if (bits <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                // Indices are packed from the high bits down: with 4 bits, x=0 shifts by 4 into
                // the high nibble and x=1 by 0 into the low nibble; with 1 bit, x=3 shifts by 4.
                b[row + bit / 8] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
            } else {
                const std::size_t at = row + static_cast<std::size_t>(x) * (bits / 8);
                // Direct colours are stored blue byte first, then green, red and, for 32 bits, the
                // top byte.
                b[at] = static_cast<std::uint8_t>(v);
                b[at + 1] = static_cast<std::uint8_t>(v >> 8);
                b[at + 2] = static_cast<std::uint8_t>(v >> 16);
                if (bits == 32) b[at + 3] = static_cast<std::uint8_t>(v >> 24);
            }
        }
    }
    return b;
}

struct DepthCase {
    int bits;
    bool topDown;
};

class BmpDepths : public testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepths, DecodesEveryPixelInPlace) {
    const auto [bits, topDown] = GetParam();
    const int w = 5, h = 3;
    std::vector<std::uint32_t> table;
    if (bits <= 8)
        for (std::uint32_t i = 0; i < (1u << bits); ++i) table.push_back(i * 0x010203u + 0x102030u);
    std::vector<std::uint32_t> values, want;
    for (int i = 0; i < w * h; ++i) {
        if (bits <= 8) {
            // (7i+1) mod 2^bits spreads the indices used; with 1 bit, i=0 gives 1 and i=1 gives 0.
            const std::uint32_t index = static_cast<std::uint32_t>(i * 7 + 1) % (1u << bits);
            values.push_back(index);
            want.push_back(0xFF000000u | table[index]);
        } else {
            // The stored top byte is 0x12, but the expected alpha is 0xFF at every depth, so a
            // 32-bit file's fourth byte must be dropped.
            const std::uint32_t c = 0x12000000u | static_cast<std::uint32_t>(i * 0x0A0B0C + 0x010203);
            values.push_back(c);
            want.push_back(0xFF000000u | (c & 0xFFFFFF));
        }
    }
    const std::optional<Image> im = decodeBmp(makeBmp(bits, w, h, topDown, table, values));
    ASSERT_TRUE(im);
    EXPECT_EQ(im->width, w);
    EXPECT_EQ(im->height, h);
    EXPECT_EQ(im->bitsPerPixel, bits);
    EXPECT_EQ(im->argb, want);
}

INSTANTIATE_TEST_SUITE_P(Codec, BmpDepths,
                         testing::Values(DepthCase{1, false}, DepthCase{1, true}, DepthCase{4, false},
                                         DepthCase{4, true}, DepthCase{8, false}, DepthCase{8, true},
                                         DepthCase{24, false}, DepthCase{24, true}, DepthCase{32, false},
                                         DepthCase{32, true}),
                         [](const testing::TestParamInfo<DepthCase>& param) {
                             // Names such as 4_topdown or 24_bottomup.
                             return std::to_string(param.param.bits) + (param.param.topDown ? "_topdown" : "_bottomup");
                         });

// ---- Malformed input ----

bool decodes(const Bytes& b, bool icon) {
    // Icon files go through decodeIconGroup, which reports failure as an empty vector.
    return icon ? !decodeIconGroup(b).empty() : decodeBmp(b).has_value();
}

TEST(Malformed, EveryTruncationIsRejected) {
    for (const char* name : {"TINTARA", "MAINICON", "CUR_IMG", "COLPIN", "IMG1", "IMAGE1", "COPYGLYPH"}) {
        const Bytes file = bytesOf(name);
        // ICO and CUR files begin with a zero reserved word, while BMPs begin with 'B'.
        const bool icon = file[0] == 0;
        ASSERT_TRUE(decodes(file, icon)) << name;
        // Every length within the headers and tables, then a sample of the rest.
        for (std::size_t n = 0; n < file.size(); n += n < 1200 ? 1 : 97)
            ASSERT_FALSE(decodes(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)), icon))
                << name << " cut to " << n << " bytes";
        // Even the last byte alone may not be missing, so the decoder requires all of the pixel
        // data.
        ASSERT_FALSE(decodes(Bytes(file.begin(), file.end() - 1), icon)) << name << " without its last byte";
    }
}

struct Patch {
    const char* name;
    std::size_t at;
    std::uint32_t value;
};

class MalformedField : public testing::TestWithParam<Patch> {};

TEST_P(MalformedField, IsRejected) {
    const Patch p = GetParam();
    Bytes file = bytesOf(p.name);
    // Overwrites four bytes at the offset, which can spill into the next field, as the offset
    // notes below describe.
    put32(file, p.at, p.value);
    EXPECT_FALSE(decodes(file, file[0] == 0));
}

// BMP: 10 bits offset, 18 width, 22 height, 28 bits (u16 + compression), 46 colours used.
// ICO/CUR: 4 count (u16 + first entry's bytes), 6+8 entry size, 6+12 entry offset,
// 22 header size, 26 width, 30 height of the first image.
INSTANTIATE_TEST_SUITE_P(Codec, MalformedField,
                         testing::Values(Patch{"CUR_IMG", 10, 0xFFFFFFF0u}, Patch{"CUR_IMG", 10, 3000},
                                         Patch{"CUR_IMG", 18, 0x7FFFFFFFu}, Patch{"CUR_IMG", 18, 0},
                                         Patch{"CUR_IMG", 22, 0x80000000u}, Patch{"CUR_IMG", 22, 0x10000},
                                         Patch{"CUR_IMG", 28, 7}, Patch{"CUR_IMG", 28, 0x00010008u},
                                         Patch{"CUR_IMG", 46, 0xFFFFFFFFu}, Patch{"CUR_IMG", 46, 257},
                                         Patch{"CUR_IMG", 14, 0xFFFFFFFFu}, Patch{"IMG1", 22, 0x7FFFFFFFu},
                                         Patch{"IMG1", 18, 0x00010000u}, Patch{"TINTARA", 14, 0xFFFFFFFFu},
                                         Patch{"TINTARA", 18, 0xFFFFFFF0u}, Patch{"TINTARA", 22, 0x7FFFFFFFu},
                                         Patch{"TINTARA", 26, 0x7FFFFFFFu}, Patch{"TINTARA", 30, 0x80000000u},
                                         Patch{"TINTARA", 30, 0}, Patch{"COLPIN", 4, 0x0000FFFFu},
                                         Patch{"MAINICON", 18, 0xFFFFFFFFu}, Patch{"MAINICON", 2, 0x00000003u},
                                         Patch{"COLPIN", 22 + 32, 17}),
                         [](const testing::TestParamInfo<Patch>& param) {
                             return std::string(param.param.name) + "_at" + std::to_string(param.param.at) + "_" +
                                    std::to_string(param.param.value);
                         });

TEST(Malformed, GarbageAndBitFlipsNeverCrash) {
    EXPECT_FALSE(decodeBmp({}));
    EXPECT_TRUE(decodeIconGroup({}).empty());
    // A 14-byte file that claims an all-ones size and data offset and has no info header at all.
    const Bytes junk{'B', 'M', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(decodeBmp(junk));
    // Deterministic flips of single bytes of each file: anything may come out, but
    // nothing is read out of bounds (checked under the sanitizers).
    std::uint32_t seed = 12345;
    for (const char* name : {"TINTARA", "MAINICON", "CUR_IMG", "COLPIN", "IMG1"}) {
        const Bytes file = bytesOf(name);
        for (int i = 0; i < 400; ++i) {
            Bytes b = file;
            // A fixed linear congruential step, so every run flips the same bytes to the same
            // values.
            seed = seed * 1664525u + 1013904223u;
            // Only the first 160 bytes are hit, where headers and tables lie.
            const std::size_t at = (seed >> 8) % std::min<std::size_t>(b.size(), 160);
            b[at] = static_cast<std::uint8_t>(seed >> 24);
            (void)decodeBmp(b);
            (void)decodeIconGroup(b);
        }
    }
}

TEST(Codec, PngEntriesAreSkipped) {
    // Directory of 6 bytes: reserved 0, type 1 (icon), count 1, followed by one 16-byte entry.
    Bytes ico{0, 0, 1, 0, 1, 0};
    Bytes entry(16, 0);
    ico.insert(ico.end(), entry.begin(), entry.end());
    const Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};
    put32(ico, 6 + 8, static_cast<std::uint32_t>(png.size()));
    // The entry's data starts at 22, right after the directory, where the PNG signature is
    // appended.
    put32(ico, 6 + 12, static_cast<std::uint32_t>(ico.size()));
    ico.insert(ico.end(), png.begin(), png.end());
    // A group holding only a PNG entry yields no images at all.
    EXPECT_TRUE(decodeIconGroup(ico).empty());
    // Alongside a real image, the real image is returned.
    const Bytes pin = bytesOf("COLPIN");
    // A two-entry directory of 6 plus 2x16 bytes, so image data starts at 38.
    Bytes two{0, 0, 1, 0, 2, 0};
    two.resize(6 + 32, 0);
    const std::size_t pinBody = u32(pin, 6 + 12), pinSize = u32(pin, 6 + 8);
    // COLPIN's first entry is copied whole and then repointed at 38, where its body is placed.
    std::memcpy(&two[6], &pin[6], 16);
    put32(two, 6 + 12, 38);
    put32(two, 22 + 8, static_cast<std::uint32_t>(png.size()));
    // The second entry points just past the pin body, at the PNG bytes appended after it.
    put32(two, 22 + 12, static_cast<std::uint32_t>(38 + pinSize));
    two.insert(two.end(), pin.begin() + static_cast<std::ptrdiff_t>(pinBody),
               pin.begin() + static_cast<std::ptrdiff_t>(pinBody + pinSize));
    two.insert(two.end(), png.begin(), png.end());
    const std::vector<Image> images = decodeIconGroup(two);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 16);
}

}  // namespace
