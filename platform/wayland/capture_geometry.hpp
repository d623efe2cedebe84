// Where a screencopy region capture finds the device pixels of a read.
//
// A region is asked for in the output's logical coordinates. The compositor
// multiplies it by the output's scale and copies those pixels of its buffer;
// at a fractional scale the copy begins where the compositor rounded the
// scaled origin to: wlroots has rounded it down and to the nearest in
// different releases. The region is chosen so that both give the same pixel;
// integer scales are exact.
//
// An output with a transform (turned or flipped) is copied whole: where a
// region of it lies in the buffer is where compositors disagree (sway 1.7
// places a region of an output turned by 90 or 270 degrees on the opposite
// side of the one it shows there), while the whole buffer is the output's
// picture before the transform, which is turned here.
//
// The scale itself is not in the protocol (wl_output.scale is an integer,
// rounded up): it is the ratio of the mode to the logical size, snapped to
// 1/120, the step that fractional scales take.
#pragma once

#include "platform/platform.hpp"

namespace platform::wayland {

// What the compositor tells of an output.
struct OutputGeometry {
    Rect logical;        // xdg-output: position and size in the layout
    Size mode;           // the current mode: the compositor's buffer, before the transform
    int transform = 0;   // wl_output.transform
};

// Whether the compositor's numbers describe an output that can be read.
bool usable(const OutputGeometry& output);

// The mode in the layout's orientation: the device size of the output.
Size deviceSizeOf(const OutputGeometry& output);

// One axis of the layout (across or down) as it lies in the captured buffer.
struct CaptureAxis {
    int deviceLength = 0;   // the output's device pixels along it
    bool mirrored = false;  // the buffer runs the other way
    int bufferOrigin = 0;   // the device pixel (in the buffer's direction) at the buffer's start
};

struct CapturePlan {
    bool wholeOutput = false;  // capture_output rather than capture_output_region
    Rect region;               // to ask for, relative to the output's logical position
    CaptureAxis across, down;  // the layout's x and y axes
    bool swapped = false;      // across runs down the buffer (a quarter turn)
};

// The smallest region whose copy certainly holds every device pixel of box
// (device pixels of the output, in the layout's orientation, inside it), or
// the whole output when it has a transform.
CapturePlan planCapture(const OutputGeometry& output, Rect box);

// Where device pixel d (inside the planned box) lies in the buffer the
// compositor sent for the plan, of the given size before any y-inversion.
// A pixel the compositor's rounding left out (the last one at a fractional
// scale, when it rounds down) reads as its nearest neighbour in the buffer.
Point bufferPixelOf(const CapturePlan& plan, Point d, Size buffer);

}  // namespace platform::wayland
