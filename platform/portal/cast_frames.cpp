#include "platform/portal/cast_frames.hpp"

#include <cstddef>

namespace platform::portal {

void sampleFrames(const std::vector<CastStream>& streams, const std::vector<CastFrame>& frames, Rect r,
                  std::uint32_t* out) {
    std::vector<OutputLayout> outputs;
    for (std::size_t i = 0; i < streams.size(); ++i)
        outputs.push_back({streams[i].logical, i < frames.size() ? frames[i].size : Size{}});
    const std::vector<DevicePixel> pixels = devicePixelsOf(r, outputs);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const DevicePixel& p = pixels[i];
        out[i] = 0;
        if (p.output < 0) continue;
        const CastFrame& frame = frames[static_cast<std::size_t>(p.output)];
        if (p.at.x < 0 || p.at.y < 0 || p.at.x >= frame.size.width || p.at.y >= frame.size.height) continue;
        out[i] = frame.pixels[static_cast<std::size_t>(p.at.y) * static_cast<std::size_t>(frame.size.width) +
                              static_cast<std::size_t>(p.at.x)];
    }
}

}  // namespace platform::portal
