// Pictures as the generators build them, and the writers of the Windows file formats
// (BMP, ICO, CUR) and of PNG. Host-side tools only: nothing here is linked into the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// 0xAARRGGBB, rows top to bottom. Alpha 0 means transparent (mask bit 1).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    Picture() = default;
    Picture(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), argb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    std::uint32_t& at(int x, int y) { return argb[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

using Bytes = std::vector<std::uint8_t>;

// The standard 16 colours of a 4-bit Windows icon, as 0x00RRGGBB.
extern const std::vector<std::uint32_t> kStandard16;

// 24-bit uncompressed bottom-up BMP; alpha is ignored.
Bytes writeBmp24(const Picture& picture);

// 8-bit uncompressed bottom-up BMP with a 256-entry colour table (palette padded with
// black). Every pixel's colour must be in the palette exactly.
Bytes writeBmp8(const Picture& picture, const std::vector<std::uint32_t>& palette);

// One image of an icon or cursor file.
struct IconImage {
    Picture picture;
    int bitsPerPixel = 32;                 // 4, 8 or 32
    std::vector<std::uint32_t> palette;    // for 4 and 8 bits: colours 0x00RRGGBB
    bool exactColours = true;              // false: map each opaque pixel to the nearest palette colour
    int hotspotX = 0;                      // cursors only
    int hotspotY = 0;
};

// ICO (cursor == false) or CUR file. Transparent pixels (alpha < 128 for 4 and 8 bits,
// alpha == 0 for 32 bits) get a mask bit of 1 over black; 32-bit images keep their alpha.
Bytes writeIconGroup(const std::vector<IconImage>& images, bool cursor);

// 8-bit RGBA PNG (libpng), pixels as they are.
Bytes writePng(const Picture& picture);

// A 256-colour palette for a picture: its most frequent opaque colours (after rounding),
// black first.
std::vector<std::uint32_t> adaptivePalette(const Picture& picture, std::size_t count = 256);

}  // namespace resgen
