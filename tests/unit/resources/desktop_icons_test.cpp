// The built freedesktop icons decode (libpng) at their folder's size and are MAINICON's
// image of that size pixel for pixel: the 32-bit one, and the 4-bit one for 64.
#include "resources/codec.hpp"
#include "resources/resources.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <string>

namespace {

// Decodes with libpng's simplified API and repacks each pixel as ARGB. On either failure it
// records a test failure and returns a default Image, which the size ASSERTs after the call then
// reject.
resources::Image readPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    resources::Image image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << path << ": " << png.message;
        return image;
    }
    // The format is set between begin and finish, so finish_read converts whatever the file holds
    // to 8-bit RGBA. PNG_IMAGE_SIZE, taken after it, is then width times height times 4.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << png.message;
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // The bytes R G B A become A<<24|R<<16|G<<8|B. For example, 0A 14 1E FF gives 0xFF0A141E.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        image.argb.push_back(std::uint32_t{rgba[i + 3]} << 24 | std::uint32_t{rgba[i]} << 16 |
                             std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]);
    return image;
}

TEST(DesktopIcons, EachSizeIsMainIconsImageOfThatSizePixelForPixel) {
    const std::vector<resources::Image> mainIcon = resources::decodeIconGroup(resources::find("MAINICON"));
    ASSERT_FALSE(mainIcon.empty());
    const struct {
        int size;
        int bitsPerPixel;
    } cases[] = {{16, 32}, {32, 32}, {48, 32}, {64, 4}};
    for (const auto& c : cases) {
        const std::string side = std::to_string(c.size);
        const std::string path =
            std::string(TINTARA_DESKTOP_ICON_DIR) + "/" + side + "x" + side + "/apps/example.morvane.Tintara.png";
        SCOPED_TRACE(path);
        const resources::Image* expected = nullptr;
        // If several images match, the last one wins.
        for (const resources::Image& im : mainIcon)
            if (im.width == c.size && im.bitsPerPixel == c.bitsPerPixel) expected = &im;
        ASSERT_NE(expected, nullptr);

        const resources::Image png = readPng(path);
        ASSERT_EQ(png.width, c.size);
        ASSERT_EQ(png.height, c.size);
        int differing = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                if (png.pixel(x, y) != expected->pixel(x, y) && ++differing <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << png.pixel(x, y)
                                  << " instead of " << expected->pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
