// Writes a PNG whose every pixel names its own coordinates, so that an
// end-to-end test can tell from one colour read back where on the desktop it
// came from: R = x & 255, G = y & 255, B = (x >> 8 & 15) << 4 | (y >> 8 & 15),
// exact up to 4096 x 4096. lib/sway.sh's wl_coordinate_rgb computes the same.
// Usage: coordinate_picture WIDTH HEIGHT FILE
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr long kLargest = 4096;

std::vector<png_byte> coordinatePixels(png_uint_32 width, png_uint_32 height) {
    std::vector<png_byte> pixels;
    pixels.reserve(std::size_t{3} * width * height);
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_uint_32 x = 0; x < width; ++x) {
            pixels.push_back(static_cast<png_byte>(x & 255));
            pixels.push_back(static_cast<png_byte>(y & 255));
            pixels.push_back(static_cast<png_byte>((x >> 8 & 15) << 4 | (y >> 8 & 15)));
        }
    }
    return pixels;
}

bool writePicture(const char* path, png_uint_32 width, png_uint_32 height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    const std::vector<png_byte> pixels = coordinatePixels(width, height);
    return png_image_write_to_file(&image, path, 0, pixels.data(), 0, nullptr) != 0;
}

long dimension(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 && value <= kLargest ? value : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const long width = argc == 4 ? dimension(argv[1]) : 0;
    const long height = argc == 4 ? dimension(argv[2]) : 0;
    if (width == 0 || height == 0) {
        std::fprintf(stderr, "usage: coordinate_picture WIDTH HEIGHT FILE (sizes 1..%ld)\n", kLargest);
        return 2;
    }
    if (!writePicture(argv[3], static_cast<png_uint_32>(width), static_cast<png_uint_32>(height))) {
        std::fprintf(stderr, "coordinate_picture: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
