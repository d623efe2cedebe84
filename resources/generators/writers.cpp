/*
 * Encodes pictures of 0xAARRGGBB pixels as Windows BMP files and as icon or cursor groups, and
 * builds palettes for the indexed ones. Every header field goes through the little-endian put16
 * and put32 appenders. bmpFile and writeIconGroup each write an info header with putInfoHeader and
 * then pixel rows bottom-up, padded by rowBytes. Depths up to 8 bits use putPalette and
 * putIndexed, and icons add a 1-bit AND mask from putMask. Palette lookup is exact for BMPs and
 * chosen per image for icons, and adaptivePalette puts black first for the icons' transparent
 * pixels.
 */
#include "resources/generators/picture.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

namespace resgen {

// Sixteen 0xRRGGBB entries, few enough for a 4-bit palette; putPalette writes them blue byte
// first.
const std::vector<std::uint32_t> kStandard16 = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

namespace {

// Little-endian, low byte first: put16(b, 0x1234) appends 0x34 then 0x12, the byte order every
// header field below needs; bits above 16 are dropped.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Bytes in one stored row, rounded up to a multiple of four: width 10 at 4 bits is 40 bits, (40 +
// 31) / 32 = 2 words, so 8 bytes; width 3 at 24 bits gives 9 bytes of pixels plus 3 of padding.
std::size_t rowBytes(int width, int bits) {
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

// BITMAPINFOHEADER; storedHeight is doubled for icon images (XOR + AND).
void putInfoHeader(Bytes& b, int width, int storedHeight, int bits, std::uint32_t imageSize,
                   std::uint32_t colours, bool pelsPerMeter) {
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(storedHeight));
    put16(b, 1);
    put16(b, static_cast<unsigned>(bits));
    put32(b, 0);  // BI_RGB
    put32(b, imageSize);
    // Icon images pass false and leave both resolution fields zero.
    put32(b, pelsPerMeter ? 2834 : 0);
    put32(b, pelsPerMeter ? 2834 : 0);
    put32(b, colours);
    put32(b, 0);
}

// Writes exactly entries four-byte entries (blue, green, red, then a zero byte) from 0xRRGGBB
// values, with zero entries past the end of palette; a palette longer than entries throws rather
// than being cut.
void putPalette(Bytes& b, const std::vector<std::uint32_t>& palette, std::size_t entries) {
    if (palette.size() > entries) throw std::runtime_error("palette too large");
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint32_t c = i < palette.size() ? palette[i] : 0;
        b.push_back(static_cast<std::uint8_t>(c & 0xFF));
        b.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
        b.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
        b.push_back(0);
    }
}

int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Index of rgb in palette, ignoring the top byte of both. An equal entry returns at once;
// otherwise the least summed squared channel difference wins, the first entry on ties, unless
// exact is set, when a missing colour throws. An empty palette gives 0 when exact is false.
std::size_t paletteIndex(const std::vector<std::uint32_t>& palette, std::uint32_t rgb, bool exact) {
    rgb &= 0xFFFFFF;
    std::size_t best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint32_t p = palette[i] & 0xFFFFFF;
        if (p == rgb) return i;
        long d = 0;
        for (int s : {0, 8, 16}) {
            const long e = channel(p, s) - channel(rgb, s);
            d += e * e;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (exact) throw std::runtime_error("colour not in palette");
    return best;
}

// Index bits of an indexed picture, bottom-up, rows padded to 32 bits.
void putIndexed(Bytes& b, const Picture& pic, int bits, const std::vector<std::uint32_t>& palette,
                bool exact, bool maskTransparent) {
    // Transparent pixels take the entry nearest black, so under a set AND mask bit they leave the
    // screen unchanged; it is looked up once and inexactly, so a palette without black does not
    // throw.
    const std::size_t black = paletteIndex(palette, 0, false);
    const std::size_t stride = rowBytes(pic.width, bits);
    // Rows go out last row first, as bottom-up storage requires.
    for (int y = pic.height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < pic.width; ++x) {
            const std::uint32_t c = pic.at(x, y);
            const bool transparent = maskTransparent && (c >> 24) < 128;
            const std::size_t idx = transparent ? black : paletteIndex(palette, c, exact);
            const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
            // Pixels pack from the high bits of each byte: at 4 bits x = 0 shifts by 4 and x = 1
            // by 0 into the same byte, at 1 bit the shift is 7 - x % 8, at 8 bits it is 0.
            const int shift = 8 - bits - static_cast<int>(bit % 8);
            row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (idx << shift));
        }
        b.insert(b.end(), row.begin(), row.end());
    }
}

// One bit per pixel, high bit first, set where alpha is below threshold; a set bit marks the pixel
// transparent in the icon's AND mask.
void putMask(Bytes& b, const Picture& pic, int threshold) {
    const std::size_t stride = rowBytes(pic.width, 1);
    for (int y = pic.height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < pic.width; ++x)
            if (static_cast<int>(pic.at(x, y) >> 24) < threshold)
                row[static_cast<std::size_t>(x) / 8] =
                    static_cast<std::uint8_t>(row[static_cast<std::size_t>(x) / 8] | (0x80 >> (x % 8)));
        b.insert(b.end(), row.begin(), row.end());
    }
}

// With a palette the picture is indexed with 1 << bits entries; without one, 24-bit blue, green,
// red rows are written and alpha is dropped.
Bytes bmpFile(const Picture& pic, int bits, const std::vector<std::uint32_t>* palette) {
    const std::size_t colours = palette ? (std::size_t{1} << bits) : 0;
    const std::size_t imageSize = rowBytes(pic.width, bits) * static_cast<std::size_t>(pic.height);
    // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry: 14 + 40 + 1024 = 1078 at 8 bits, 54 at 24.
    const std::size_t offset = 14 + 40 + 4 * colours;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    // Whole file size, then a reserved zero, then the offset of the pixels.
    put32(b, static_cast<std::uint32_t>(offset + imageSize));
    put32(b, 0);
    put32(b, static_cast<std::uint32_t>(offset));
    putInfoHeader(b, pic.width, pic.height, bits, static_cast<std::uint32_t>(imageSize),
                  static_cast<std::uint32_t>(colours), true);
    if (palette) {
        putPalette(b, *palette, colours);
        // exact is true, so a pixel whose colour is not in the palette throws; there is no mask,
        // so alpha is ignored.
        putIndexed(b, pic, bits, *palette, true, false);
    } else {
        const std::size_t stride = rowBytes(pic.width, 24);
        for (int y = pic.height - 1; y >= 0; --y) {
            Bytes row(stride, 0);
            for (int x = 0; x < pic.width; ++x) {
                const std::uint32_t c = pic.at(x, y);
                const std::size_t i = static_cast<std::size_t>(x) * 3;
                row[i] = static_cast<std::uint8_t>(c & 0xFF);
                row[i + 1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
                row[i + 2] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
            }
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

}  // namespace

Bytes writeBmp24(const Picture& picture) { return bmpFile(picture, 24, nullptr); }

// Every pixel's colour must be in palette, which may hold at most 256 entries.
Bytes writeBmp8(const Picture& picture, const std::vector<std::uint32_t>& palette) {
    return bmpFile(picture, 8, &palette);
}

// Builds every image body first because each directory entry needs its body's size and offset,
// then writes the 6-byte header, one 16-byte entry per image and the bodies in the same order.
Bytes writeIconGroup(const std::vector<IconImage>& images, bool cursor) {
    std::vector<Bytes> bodies;
    for (const IconImage& im : images) {
        const Picture& pic = im.picture;
        const int bits = im.bitsPerPixel;
        Bytes b;
        const std::size_t colours = bits <= 8 ? (std::size_t{1} << bits) : 0;
        const std::size_t xorSize = rowBytes(pic.width, bits) * static_cast<std::size_t>(pic.height);
        const std::size_t andSize = rowBytes(pic.width, 1) * static_cast<std::size_t>(pic.height);
        // The stored height is doubled because the AND mask rows, of the same height, follow the
        // colour rows; the image size counts both.
        putInfoHeader(b, pic.width, 2 * pic.height, bits, static_cast<std::uint32_t>(xorSize + andSize),
                      0, false);
        if (bits <= 8) {
            putPalette(b, im.palette, colours);
            // Pixels with alpha below 128 get the black entry and a mask bit at the same
            // threshold, so the two parts agree.
            putIndexed(b, pic, bits, im.palette, im.exactColours, true);
            putMask(b, pic, 128);
        } else if (bits == 32) {
            for (int y = pic.height - 1; y >= 0; --y)
                for (int x = 0; x < pic.width; ++x) {
                    const std::uint32_t c = pic.at(x, y);
                    // put32 of 0xAARRGGBB writes blue, green, red, alpha; fully transparent pixels
                    // are written as zero, and with threshold 1 only alpha 0 sets a mask bit,
                    // leaving partial transparency to the alpha byte.
                    put32(b, (c >> 24) == 0 ? 0 : c);
                }
            putMask(b, pic, 1);
        } else {
            // Only depths up to 8 and exactly 32 are written; 16 or 24 throw.
            throw std::runtime_error("unsupported icon depth");
        }
        bodies.push_back(std::move(b));
    }
    Bytes out;
    put16(out, 0);
    // Type 2 marks a cursor group, 1 an icon group.
    put16(out, cursor ? 2 : 1);
    put16(out, static_cast<unsigned>(images.size()));
    // Bodies start after the 6-byte header and all 16-byte entries, and each offset then advances
    // by its body's size; with two images the first body starts at 38.
    std::size_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconImage& im = images[i];
        out.push_back(static_cast<std::uint8_t>(im.picture.width & 0xFF));   // 256 -> 0
        out.push_back(static_cast<std::uint8_t>(im.picture.height & 0xFF));
        // Colour count field: 16 for 4-bit images, 0 for every other depth.
        out.push_back(static_cast<std::uint8_t>(im.bitsPerPixel == 4 ? 16 : 0));
        out.push_back(0);
        // These two fields hold the hotspot for a cursor, and one plane and the bit depth for an
        // icon.
        put16(out, static_cast<unsigned>(cursor ? im.hotspotX : 1));
        put16(out, static_cast<unsigned>(cursor ? im.hotspotY : im.bitsPerPixel));
        put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        put32(out, static_cast<std::uint32_t>(offset));
        offset += bodies[i].size();
    }
    for (const Bytes& b : bodies) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Up to count colours: black first at index 0, then bucket means from most to least used, skipping
// repeats. Pixels with alpha below 128 are left out, matching the icon mask threshold, and with
// count 0 or 1 the result is only black.
std::vector<std::uint32_t> adaptivePalette(const Picture& picture, std::size_t count) {
    // Popularity of colours rounded to 4 bits a channel; each bucket's colour is the
    // mean of its members, so flat areas keep their exact colour.
    struct Bucket {
        std::size_t n = 0;
        std::uint64_t r = 0, g = 0, b = 0;
    };
    std::map<std::uint32_t, Bucket> buckets;
    for (std::uint32_t c : picture.argb) {
        if ((c >> 24) < 128) continue;
        // The top four bits of red, green and blue make a 12-bit key: 0xFF3A7C gives 0xF37.
        const std::uint32_t key = ((c >> 20) & 0xF) << 8 | ((c >> 12) & 0xF) << 4 | ((c >> 4) & 0xF);
        Bucket& k = buckets[key];
        ++k.n;
        k.r += (c >> 16) & 0xFF;
        k.g += (c >> 8) & 0xFF;
        k.b += c & 0xFF;
    }
    std::vector<std::pair<std::uint32_t, Bucket>> sorted(buckets.begin(), buckets.end());
    // stable_sort keeps the map's ascending key order among buckets of equal count, so ties
    // resolve the same way on every run.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second.n > b.second.n; });
    std::vector<std::uint32_t> palette{0x000000};
    for (const auto& [key, k] : sorted) {
        if (palette.size() >= count) break;
        // Rounded mean: members 10 and 13 give (23 + 1) / 2 = 12.
        const auto mean = [&](std::uint64_t s) { return static_cast<std::uint32_t>((s + k.n / 2) / k.n); };
        const std::uint32_t c = mean(k.r) << 16 | mean(k.g) << 8 | mean(k.b);
        // A mean can equal the black already at index 0; the check keeps repeats out.
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    }
    return palette;
}

}  // namespace resgen
