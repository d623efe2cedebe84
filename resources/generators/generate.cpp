/*
 * Builds every resource file, and separately the desktop theme icons, as file names paired with
 * encoded bytes; the caller does the writing. Pictures come either from text pixel maps under the
 * art directory or from the drawing functions. mainIconImages feeds both mainicon.ico in
 * generateAll and the PNGs of generateDesktopIcons, so the two always show the same pictures. No
 * state is kept between calls: each function rebuilds the pictures it needs.
 */
#include "resources/generators/generate.hpp"

#include "resources/generators/pixmap.hpp"

#include <stdexcept>

namespace resgen {

// Application icon: 64 4-bit, 48/32/16 8-bit with mask, 48/32/16 32-bit with alpha.
std::vector<IconImage> mainIconImages() {
    std::vector<IconImage> images;
    // The 64-pixel image is the only 4-bit one; exactColours keeps its default true, which suits
    // drawTagAndKeys because it paints only with fillHard and solid standard colours.
    IconImage flat;
    flat.picture = drawTagAndKeys();
    flat.bitsPerPixel = 4;
    flat.palette = kStandard16;
    images.push_back(flat);
    for (int size : {48, 32, 16}) {
        IconImage im;
        im.picture = drawKeysHard(size);
        im.bitsPerPixel = 8;
        im.palette = adaptivePalette(im.picture);
        // The palette is built from this picture's own rounded colours, so exactColours is false
        // to let the writer map each opaque pixel to its nearest palette entry.
        im.exactColours = false;
        images.push_back(im);
    }
    for (int size : {48, 32, 16}) {
        IconImage im;
        im.picture = drawKeys(size);
        // 32-bit images carry no palette and keep the partial alpha that drawKeys produces.
        im.bitsPerPixel = 32;
        images.push_back(im);
    }
    return images;
}

std::vector<GeneratedFile> generateDesktopIcons() {
    const std::vector<IconImage> images = mainIconImages();
    std::vector<GeneratedFile> out;
    for (int size : kDesktopIconSizes) {
        // For each size the image with the most bits per pixel wins, and ties keep the earlier
        // one. For example, at 16 the 8-bit and 32-bit images compete and the 32-bit one is
        // chosen; at 64 only the 4-bit image exists.
        const IconImage* best = nullptr;
        for (const IconImage& im : images)
            if (im.picture.width == size && (!best || im.bitsPerPixel > best->bitsPerPixel)) best = &im;
        if (!best) throw std::runtime_error("MAINICON has no " + std::to_string(size) + " pixel image");
        // The pixels as the icon file stores them: the 4-bit image's colours are exact
        // and its mask cuts at alpha 128; a fully transparent pixel is stored as zero.
        Picture stored = best->picture;
        for (std::uint32_t& c : stored.argb) {
            // For example, 0x7F123456 becomes 0, and 0x80123456 becomes 0xFF123456.
            if (best->bitsPerPixel < 32) c = (c >> 24) < 128 ? 0 : (c | 0xFF000000u);
            else if ((c >> 24) == 0) c = 0;
        }
        const std::string side = std::to_string(size);
        out.push_back({"hicolor/" + side + "x" + side + "/apps/" + kDesktopIconName + ".png", writePng(stored)});
    }
    return out;
}

std::vector<GeneratedFile> generateAll(const std::string& art) {
    std::vector<GeneratedFile> out;

    // Eyedropper image and cursor: one pixel map, two legends.
    const PixelMap eye = loadPixelMap(art + "/cur_img.txt");
    // The "image" legend becomes an 8-bit BMP whose palette is that legend's opaque colours in the
    // order they are defined.
    out.push_back({"cur_img.bmp", writeBmp8(eye.render("image"), eye.colours("image"))});
    {
        IconImage cursor;
        cursor.picture = eye.render("cursor");
        cursor.bitsPerPixel = 8;
        cursor.palette = eye.colours("cursor");
        cursor.hotspotX = 0;
        cursor.hotspotY = 0;
        // The true argument makes this a CUR file with its hotspot at the top-left pixel.
        out.push_back({"tintara.cur", writeIconGroup({cursor}, true)});
    }

    // Pin: 4 bits with the standard 16 colours.
    {
        const PixelMap pin = loadPixelMap(art + "/colpin.txt");
        IconImage icon;
        icon.picture = pin.render("icon");
        icon.bitsPerPixel = 4;
        icon.palette = kStandard16;
        out.push_back({"colpin.ico", writeIconGroup({icon}, false)});
    }

    out.push_back({"img1.bmp", writeBmp24(drawStayOnTop())});
    out.push_back({"image1.bmp", writeBmp24(loadPixelMap(art + "/image1.txt").render("bmp"))});
    out.push_back({"copyglyph.bmp", writeBmp24(loadPixelMap(art + "/copyglyph.txt").render("bmp"))});

    // The drawings are rebuilt here, and generateDesktopIcons rebuilds them again on its own.
    out.push_back({"mainicon.ico", writeIconGroup(mainIconImages(), false)});
    return out;
}

}  // namespace resgen
