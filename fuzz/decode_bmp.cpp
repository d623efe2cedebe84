// libFuzzer target: resources::decodeBmp on arbitrary bytes. Beyond the sanitizers'
// checks, a decoded image must be as large as it says and have every pixel opaque.
#include <cstdlib>

#include "resources/codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<resources::Image> image = resources::decodeBmp({data, size});
    if (!image) return 0;
    if (image->width <= 0 || image->height <= 0 ||
        image->argb.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height))
        std::abort();
    for (std::uint32_t c : image->argb)
        if (c >> 24 != 0xFF) std::abort();
    return 0;
}
