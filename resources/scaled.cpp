// Nearest-neighbour scaling of the embedded pictures.
#include "resources/scaled.hpp"

#include <algorithm>

namespace resources {

// Target pixel x takes source pixel x * source width / target width, rounded down: from 16 to 32
// wide, x = 5 maps to 2 and hotspot 3 becomes 6, which maps back to source pixel 3.
Image scaledImage(const Image& image, int width, int height) {
    Image scaled;
    scaled.width = std::max(1, width);
    scaled.height = std::max(1, height);
    scaled.bitsPerPixel = image.bitsPerPixel;
    // An empty source gives an all-zero picture of the target size, with the hotspot not scaled.
    if (image.width <= 0 || image.height <= 0) {
        scaled.argb.assign(static_cast<std::size_t>(scaled.width) * scaled.height, 0);
        return scaled;
    }
    scaled.hotspotX = image.hotspotX * scaled.width / image.width;
    scaled.hotspotY = image.hotspotY * scaled.height / image.height;
    scaled.argb.reserve(static_cast<std::size_t>(scaled.width) * scaled.height);
    for (int y = 0; y < scaled.height; ++y)
        for (int x = 0; x < scaled.width; ++x)
            scaled.argb.push_back(image.pixel(x * image.width / scaled.width, y * image.height / scaled.height));
    return scaled;
}

// Rounds to nearest: 32 at 144 dpi is (4608 + 48) / 96 = 48.
int cursorSizeAt(int designSize, int dpi) { return std::max(1, (designSize * dpi + 48) / 96); }

}  // namespace resources
