// Finds lines of text in a screenshot of one of the program's windows, the
// way the program draws them: the layout's default font through the same
// FreeType renderer, black on the window's face colour (its top-left pixel),
// matched pixel for pixel. A message box's text is known this way without
// reading it from the program. Prints "X Y" (the text's top-left) or "-" for
// each text; exits 0 when every one was found, 1 when one was not, 2 on misuse.
// Usage: find_text PICTURE.png TEXT...
#include <png.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/freetype/text.hpp"
#include "vcl/graphics.hpp"

namespace {

constexpr std::uint32_t kTextColour = 0x000000;

std::optional<platform::Surface> readPicture(const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    platform::Surface picture;
    picture.resize(static_cast<int>(image.width), static_cast<int>(image.height));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return picture;
}

platform::Surface rendered(platform::FreeTypeText& renderer, const std::string& text, std::uint32_t face) {
    const platform::FontSpec font = vcl::TFont{}.spec();
    const platform::TextMetrics size = renderer.measure(font, text);
    platform::Surface glyphs;
    glyphs.resize(size.width, size.height);
    glyphs.pixels.assign(glyphs.pixels.size(), face);
    renderer.draw(glyphs, {0, 0, size.width, size.height}, {0, 0}, font, text, kTextColour);
    return glyphs;
}

bool showsAt(const platform::Surface& picture, const platform::Surface& glyphs, int left, int top) {
    for (int y = 0; y < glyphs.height; ++y)
        for (int x = 0; x < glyphs.width; ++x)
            if (picture.at(left + x, top + y) != glyphs.at(x, y)) return false;
    return true;
}

std::optional<platform::Point> find(const platform::Surface& picture, const platform::Surface& glyphs) {
    for (int y = 0; y + glyphs.height <= picture.height; ++y)
        for (int x = 0; x + glyphs.width <= picture.width; ++x)
            if (showsAt(picture, glyphs, x, y)) return platform::Point{x, y};
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: find_text PICTURE.png TEXT...\n");
        return 2;
    }
    const std::optional<platform::Surface> picture = readPicture(argv[1]);
    if (!picture || picture->pixels.empty()) {
        std::fprintf(stderr, "find_text: cannot read %s\n", argv[1]);
        return 2;
    }
    platform::FreeTypeText renderer;
    bool all = true;
    for (int i = 2; i < argc; ++i) {
        const std::optional<platform::Point> at = find(*picture, rendered(renderer, argv[i], picture->pixels[0]));
        if (at)
            std::printf("%d %d\n", at->x, at->y);
        else
            std::printf("-\n");
        all = all && at;
    }
    return all ? 0 : 1;
}
