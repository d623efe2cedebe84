// Where the pixels of a screen read lie on the outputs of a desktop whose
// pixels are finer than the X root's: an output scaled by 2 under Xwayland
// shows each root pixel as 2x2 device pixels. The read is taken in device
// pixels, so that the eyedropper's block is a block of real screen pixels.
#pragma once

#include <vector>

#include "platform/platform.hpp"

namespace platform {

// An output (or a whole-desktop picture): where it lies in root coordinates,
// and its size in device pixels.
struct OutputLayout {
    Rect logical;
    Size device;
    friend bool operator==(const OutputLayout&, const OutputLayout&) = default;
};

// One pixel of a read: the output it lies on (an index into the outputs, -1
// when it lies on none and reads black) and its device position there.
struct DevicePixel {
    int output = -1;
    Point at;
    friend bool operator==(const DevicePixel&, const DevicePixel&) = default;
};

// The w*h device pixels of a read at r, row by row. The pixel one in from the
// read's top-left corner (the eyedropper's tip: the block starts one pixel up
// and left of the pointer) is the device pixel under that root point, and the
// others step one device pixel from it, across onto a neighbouring output
// where the block reaches one. At scale 1 this is the root pixel at r's place.
std::vector<DevicePixel> devicePixelsOf(Rect r, const std::vector<OutputLayout>& outputs);

}  // namespace platform
