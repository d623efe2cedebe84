// libFuzzer target: resources::decodeIconGroup (ICO and CUR) on arbitrary bytes.
// Beyond the sanitizers' checks, every image must be as large as it says and of
// a depth the reader accepts.
#include <cstdlib>

#include "resources/codec.hpp"

namespace {

bool wellFormed(const resources::Image& image) {
    const int bits = image.bitsPerPixel;
    return image.width > 0 && image.height > 0 &&
           image.argb.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) &&
           (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const resources::Image& image : resources::decodeIconGroup({data, size}))
        if (!wellFormed(image)) std::abort();
    return 0;
}
