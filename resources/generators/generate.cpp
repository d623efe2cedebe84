#include "resources/generators/generate.hpp"

#include "resources/generators/pixmap.hpp"

namespace resgen {

std::vector<GeneratedFile> generateAll(const std::string& art) {
    std::vector<GeneratedFile> out;

    // Eyedropper image and cursor: one pixel map, two legends.
    const PixelMap eye = loadPixelMap(art + "/cur_img.txt");
    out.push_back({"cur_img.bmp", writeBmp8(eye.render("image"), eye.colours("image"))});
    {
        IconImage cursor;
        cursor.picture = eye.render("cursor");
        cursor.bitsPerPixel = 8;
        cursor.palette = eye.colours("cursor");
        cursor.hotspotX = 0;
        cursor.hotspotY = 0;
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

    // Application icon: 64 4-bit, 48/32/16 8-bit with mask, 48/32/16 32-bit with alpha.
    {
        std::vector<IconImage> images;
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
            im.exactColours = false;
            images.push_back(im);
        }
        for (int size : {48, 32, 16}) {
            IconImage im;
            im.picture = drawKeys(size);
            im.bitsPerPixel = 32;
            images.push_back(im);
        }
        out.push_back({"mainicon.ico", writeIconGroup(images, false)});
    }
    return out;
}

}  // namespace resgen
