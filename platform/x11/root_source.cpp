// Screen reads from the X root window.
//
// Quirks: XGetImage raises BadMatch for any rectangle not wholly inside the
// root, so only the intersection is read and the rest stays black; Xwayland
// raises it for every rectangle, and then nothing was read at all. The image
// has the root's depth and visual, whatever the program's windows use: depth
// 24 comes back as 32 bits per pixel in the server's byte order, depth 16 as
// 16 bits with 5- and 6-bit channels, depth 30 with 10-bit ones, so pixels are
// decoded by the image's own masks and scaled to 8 bits.
#include "platform/x11/root_source.hpp"

#include <algorithm>
#include <bit>

#include "platform/x11/pixels.hpp"

namespace platform::x11 {
namespace {

constexpr int kNativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

void decodeImage(XImage& image, std::uint32_t* out, int outStride) {
    const PixelLayout layout = layoutOf(image.red_mask, image.green_mask, image.blue_mask, image.depth);
    const bool plain = image.byte_order == kNativeOrder && isPlainXrgb(layout, image.bits_per_pixel);
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* row = out + static_cast<std::size_t>(y) * outStride;
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line);
        for (int x = 0; x < image.width; ++x)
            row[x] = plain ? source[x] & 0xFFFFFFu : decodePixel(XGetPixel(&image, x, y), layout);
    }
}

}  // namespace

XImage* RootWindowSource::readInside(Rect inside) {
    if (inside.empty()) return nullptr;
    return XGetImage(display_, root_, inside.left, inside.top, static_cast<unsigned>(inside.width),
                     static_cast<unsigned>(inside.height), AllPlanes, ZPixmap);
}

// The root's known size spares a round trip at every tick. Until the news of a
// smaller root has come the read fails: then the size is asked and the read
// tried once more.
Platform::ScreenRead RootWindowSource::read(Rect r, std::uint32_t* out) {
    if (r.empty()) return Platform::ScreenRead::Done;
    Rect inside = r.intersection(rootRect_(false));
    XImage* image = readInside(inside);
    if (!image && !inside.empty()) {
        inside = r.intersection(rootRect_(true));
        image = readInside(inside);
        if (!image && !inside.empty()) return Platform::ScreenRead::NoPicture;
    }
    std::fill(out, out + static_cast<std::size_t>(r.width) * r.height, 0u);
    if (!image) return Platform::ScreenRead::Done;
    const std::size_t offset = static_cast<std::size_t>(inside.top - r.top) * r.width + (inside.left - r.left);
    decodeImage(*image, out + offset, r.width);
    XDestroyImage(image);
    return Platform::ScreenRead::Done;
}

}  // namespace platform::x11
