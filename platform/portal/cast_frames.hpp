// The ScreenCast portal's monitor streams and their latest frames, kept apart
// from the bus and PipeWire so that the mapping is tested alone: each stream
// shows one output at the position and size the portal tells, in the
// compositor's logical pixels (Xwayland's root), and its frames come in the
// output's device pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.hpp"
#include "platform/screen_source/device_pixels.hpp"

namespace platform::portal {

// A stream as Start answered it: the PipeWire node and the output it shows.
struct CastStream {
    std::uint32_t node = 0;
    Rect logical;
    friend bool operator==(const CastStream&, const CastStream&) = default;
};

// The newest frame of a stream: pixels 0x00RRGGBB, rows top to bottom.
struct CastFrame {
    Size size;
    std::vector<std::uint32_t> pixels;
};

// Writes the w*h device pixels of r (see devicePixelsOf) to out, from each
// stream's newest frame; what lies on no stream, or on one without a frame
// yet, reads black. frames[i] belongs to streams[i].
void sampleFrames(const std::vector<CastStream>& streams, const std::vector<CastFrame>& frames, Rect r,
                  std::uint32_t* out);

}  // namespace platform::portal
