// Readers of BMP, ICO and CUR. Every offset and size read from the file is checked
// against the bytes there are, in 64-bit arithmetic, before anything is read or allocated.
#include "resources/codec.hpp"

#include <array>
#include <cstddef>

namespace resources {

namespace {

using Span = std::span<const std::uint8_t>;

// Each side is capped at 32768 and the area at 2^24 pixels, so the ARGB buffer that readPixels
// assigns stays at most 64 MiB. Both limits are checked in readHeader before anything is
// allocated.
constexpr std::int64_t kMaxDimension = 1 << 15;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

// Testing offset first keeps s.size() - offset from wrapping. For example, with 100 bytes, offset
// 90 and size 20: 90 <= 100 holds, but 20 > 10, so it is false.
bool fits(Span s, std::uint64_t offset, std::uint64_t size) {
    return offset <= s.size() && size <= s.size() - offset;
}
// These readers are little-endian and do no bounds checks of their own, so each caller must have
// checked the bytes with fits first.
std::uint32_t u16(Span s, std::size_t at) {
    return static_cast<std::uint32_t>(s[at]) | static_cast<std::uint32_t>(s[at + 1]) << 8;
}
std::uint32_t u32(Span s, std::size_t at) { return u16(s, at) | u16(s, at + 2) << 16; }
// The unsigned value is reinterpreted as signed, so that a stored height such as 0xFFFFFFF0 reads
// as -16. For a BMP, that marks a top-down image.
std::int32_t s32(Span s, std::size_t at) { return static_cast<std::int32_t>(u32(s, at)); }

// Rows are padded to a multiple of 4 bytes. For example, width 3 at 24 bits gives 72 bits; (72 +
// 31) / 32 = 3 words, so 12 bytes.
std::uint64_t strideOf(std::int64_t width, int bits) {
    return ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32) * 4;
}

struct DibHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;          // rows of the (XOR) image
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t headerSize = 0;
};

// BITMAPINFOHEADER (or a later, longer version) at the start of `s`.
std::optional<DibHeader> readHeader(Span s, bool icon) {
    // 40 bytes is the shortest header accepted. A longer header must lie wholly in the span,
    // because the colour table begins after headerSize bytes.
    if (!fits(s, 0, 40)) return std::nullopt;
    DibHeader h;
    h.headerSize = u32(s, 0);
    if (h.headerSize < 40 || !fits(s, 0, h.headerSize)) return std::nullopt;
    h.width = s32(s, 4);
    std::int64_t height = s32(s, 8);
    h.bits = static_cast<int>(u16(s, 14));
    h.compression = u32(s, 16);
    h.coloursUsed = u32(s, 32);
    if (icon) {
        // An icon's stored height counts the XOR and AND rows together, so 64 becomes 32 rows. An
        // odd count rounds down.
        if (height <= 0) return std::nullopt;   // icons are bottom-up, XOR and AND rows
        height /= 2;
    } else if (height < 0) {
        h.topDown = true;
        height = -height;
    }
    h.height = height;
    // Each side is at most 2^15 by the time the product is taken, so it cannot overflow in 64
    // bits. For example, 32768 × 32768 = 2^30 passes the side checks but is refused here.
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxDimension || h.height > kMaxDimension ||
        h.width * h.height > kMaxPixels)
        return std::nullopt;
    if (h.compression != 0) return std::nullopt;   // BI_RGB only
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32) return std::nullopt;
    return h;
}

// Colour table entries (0x00RRGGBB) at `offset`; empty optional when it does not fit.
std::optional<std::vector<std::uint32_t>> readColourTable(Span s, std::uint64_t offset, const DibHeader& h) {
    std::vector<std::uint32_t> table;
    // Images above 8 bits have no table, and coloursUsed is ignored for them.
    if (h.bits > 8) return table;
    const std::uint32_t max = 1u << h.bits;
    // Zero means a full table; at 8 bits that is 256 entries, or 1024 bytes. A count above 2^bits
    // is refused.
    const std::uint32_t count = h.coloursUsed == 0 ? max : h.coloursUsed;
    if (count > max || !fits(s, offset, std::uint64_t{count} * 4)) return std::nullopt;
    table.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(offset) + 4 * i;
        // Entries are stored as blue, green, red and a fourth byte, which is dropped.
        table.push_back(static_cast<std::uint32_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(s[at + 1]) << 8 | s[at]);
    }
    return table;
}

// Decodes the pixel rows at `offset` (which the caller checked fit) into 0xAARRGGBB with
// alpha 0xFF; for 32 bits, keepAlpha takes the stored alpha.
void readPixels(Span s, std::uint64_t offset, const DibHeader& h, const std::vector<std::uint32_t>& table,
                bool keepAlpha, Image& image) {
    const std::uint64_t stride = strideOf(h.width, h.bits);
    const auto w = static_cast<std::size_t>(h.width);
    image.argb.assign(w * static_cast<std::size_t>(h.height), 0);
    for (std::int64_t row = 0; row < h.height; ++row) {
        // Bottom-up files store the last image row first, so file row 0 lands at y = height - 1.
        const std::int64_t y = h.topDown ? row : h.height - 1 - row;
        const std::size_t base = static_cast<std::size_t>(offset + static_cast<std::uint64_t>(row) * stride);
        std::uint32_t* out = image.argb.data() + static_cast<std::size_t>(y) * w;
        for (std::size_t x = 0; x < w; ++x) {
            std::uint32_t c = 0;
            if (h.bits <= 8) {
                const std::size_t bit = x * static_cast<std::size_t>(h.bits);
                // The leftmost pixel sits in the high bits. At 4 bits, x = 0 gives a shift of 4
                // and x = 1 a shift of 0.
                const unsigned shift = static_cast<unsigned>(8 - h.bits) - static_cast<unsigned>(bit % 8);
                const std::uint32_t index = (s[base + bit / 8] >> shift) & ((1u << h.bits) - 1);
                // An index past a short table yields opaque black instead of reading outside it.
                c = 0xFF000000u | (index < table.size() ? table[index] : 0u);
            } else {
                const std::size_t at = base + x * static_cast<std::size_t>(h.bits / 8);
                // 24-bit pixels are three bytes (blue, green, red). Only 32-bit pixels with
                // keepAlpha take the fourth byte as alpha; all others are opaque.
                const std::uint32_t alpha = h.bits == 32 && keepAlpha ? s[at + 3] : 0xFFu;
                c = alpha << 24 | static_cast<std::uint32_t>(s[at + 2]) << 16 |
                    static_cast<std::uint32_t>(s[at + 1]) << 8 | s[at];
            }
            out[x] = c;
        }
    }
}

bool isPng(Span s) {
    static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (s.size() < kSignature.size()) return false;
    for (std::size_t i = 0; i < kSignature.size(); ++i)
        if (s[i] != kSignature[i]) return false;
    return true;
}

enum class Entry { ok, skipped, malformed };

// One BMP-coded icon or cursor image: header, colour table, XOR rows, AND rows.
Entry readIconImage(Span s, Image& image) {
    // A PNG-coded entry is reported as skipped, so the group still decodes its other images.
    if (isPng(s)) return Entry::skipped;
    const std::optional<DibHeader> h = readHeader(s, true);
    if (!h) return Entry::malformed;
    const std::optional<std::vector<std::uint32_t>> table = readColourTable(s, h->headerSize, *h);
    if (!table) return Entry::malformed;
    // The XOR rows follow the header and the colour table directly. The AND rows follow the XOR
    // rows, one bit per pixel, with each row also padded to 4 bytes.
    const std::uint64_t xorAt = h->headerSize + std::uint64_t{table->size()} * 4;
    const std::uint64_t xorSize = strideOf(h->width, h->bits) * static_cast<std::uint64_t>(h->height);
    const std::uint64_t andAt = xorAt + xorSize;
    const std::uint64_t andStride = strideOf(h->width, 1);
    const std::uint64_t andSize = andStride * static_cast<std::uint64_t>(h->height);
    if (!fits(s, xorAt, xorSize)) return Entry::malformed;
    const bool hasMask = fits(s, andAt, andSize);
    // Only a 32-bit image may lack its mask, since it can carry alpha instead.
    if (!hasMask && h->bits != 32) return Entry::malformed;

    image.width = static_cast<int>(h->width);
    image.height = static_cast<int>(h->height);
    image.bitsPerPixel = h->bits;
    readPixels(s, xorAt, *h, *table, true, image);

    bool alphaUsed = false;
    if (h->bits == 32)
        for (std::uint32_t c : image.argb) alphaUsed = alphaUsed || (c >> 24) != 0;
    // If any pixel has nonzero alpha, the image's own alpha is kept. When every alpha byte is
    // zero, the pixels are made opaque, and the mask, if present, decides transparency.
    if (alphaUsed) return Entry::ok;           // 32-bit images keep their own alpha
    for (std::uint32_t& c : image.argb) c |= 0xFF000000u;
    if (!hasMask) return Entry::ok;
    // Mask rows are always bottom-up. A set bit clears that pixel's alpha, making it fully
    // transparent. hasMask guarantees every byte read here lies within the span.
    for (std::int64_t row = 0; row < h->height; ++row) {
        const std::int64_t y = h->height - 1 - row;
        const std::size_t base = static_cast<std::size_t>(andAt + static_cast<std::uint64_t>(row) * andStride);
        for (std::int64_t x = 0; x < h->width; ++x) {
            const std::uint8_t byte = s[base + static_cast<std::size_t>(x / 8)];
            if ((byte >> (7 - x % 8)) & 1)
                image.argb[static_cast<std::size_t>(y * h->width + x)] &= 0x00FFFFFFu;
        }
    }
    return Entry::ok;
}

}  // namespace

std::optional<Image> decodeBmp(std::span<const std::uint8_t> file) {
    // The 14-byte file header holds the pixel data's offset at byte 10. The info header's offsets
    // are taken relative to the span starting after it, but the colour table's offset is relative
    // to the whole file.
    if (!fits(file, 0, 14) || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const std::uint64_t bitsAt = u32(file, 10);
    const Span dib = file.subspan(14);
    const std::optional<DibHeader> h = readHeader(dib, false);
    if (!h) return std::nullopt;
    const std::optional<std::vector<std::uint32_t>> table = readColourTable(file, 14 + std::uint64_t{h->headerSize}, *h);
    if (!table) return std::nullopt;
    const std::uint64_t size = strideOf(h->width, h->bits) * static_cast<std::uint64_t>(h->height);
    // The pixel offset comes from the file and need not follow the table, so it is checked on its
    // own.
    if (!fits(file, bitsAt, size)) return std::nullopt;
    Image image;
    image.width = static_cast<int>(h->width);
    image.height = static_cast<int>(h->height);
    image.bitsPerPixel = h->bits;
    // A BMP's fourth byte is ignored, so every decoded pixel is opaque.
    readPixels(file, bitsAt, *h, *table, false, image);
    return image;
}

std::vector<Image> decodeIconGroup(std::span<const std::uint8_t> file) {
    // The directory starts with a reserved zero word, then the type (1 for icons, 2 for cursors),
    // then the count of 16-byte entries.
    if (!fits(file, 0, 6) || u16(file, 0) != 0) return {};
    const std::uint32_t type = u16(file, 2);
    const std::uint32_t count = u16(file, 4);
    if ((type != 1 && type != 2) || count == 0 || !fits(file, 6, std::uint64_t{count} * 16)) return {};
    std::vector<Image> images;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        const std::uint64_t size = u32(file, entry + 8);
        const std::uint64_t offset = u32(file, entry + 12);
        // Any entry that lies outside the file, or any malformed image, empties the whole result.
        if (!fits(file, offset, size)) return {};
        Image image;
        // Each image gets its own span, so offsets inside it are relative to the image's start.
        switch (readIconImage(file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)), image)) {
            case Entry::malformed: return {};
            case Entry::skipped: continue;
            case Entry::ok: break;
        }
        // In a cursor entry, the two words at 4 and 6 hold the hotspot.
        if (type == 2) {
            image.hotspotX = static_cast<int>(u16(file, entry + 4));
            image.hotspotY = static_cast<int>(u16(file, entry + 6));
        }
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace resources
