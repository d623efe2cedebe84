// Where a screencopy capture finds the device pixels of a read: the region to
// ask for, and the buffer position of each device pixel, at integer and
// fractional scales and for every output transform.
#include "platform/wayland/capture_geometry.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/floor_div.hpp"

namespace platform::wayland {
namespace {

// Fractional scales are multiples of 1/120.
constexpr std::int64_t kScaleSteps = 120;
// Sizes and positions beyond these are no real output, and would overflow the arithmetic.
constexpr int kMaxLength = 1 << 16;
constexpr int kMaxPosition = 1 << 24;

// wl_output.transform: 90 and 270 degrees, flipped or not, are quarter turns.
bool swaps(int transform) { return transform % 2 == 1; }
// Which layout axes run backwards through the compositor's buffer.
bool mirrorsAcross(int transform) { return transform == 1 || transform == 2 || transform == 4 || transform == 7; }
bool mirrorsDown(int transform) { return transform == 2 || transform == 3 || transform == 6 || transform == 7; }

// The scale along an axis, in 1/120 steps.
std::int64_t scaleStepsOf(int deviceLength, int logicalLength) {
    const std::int64_t steps = (2 * std::int64_t{deviceLength} * kScaleSteps + logicalLength) / (2 * std::int64_t{logicalLength});
    return std::max<std::int64_t>(steps, 1);
}

// Whether rounding the scaled logical coordinate down and to the nearest give
// the same pixel, with room for a scale that is a little off 1/120 steps.
// Exactly on a pixel is safe only for whole and half scales: other scales are
// not exact in floating point, where the product may fall just short of it.
bool roundingsAgree(std::int64_t logical, std::int64_t steps) {
    const std::int64_t fraction = logical * steps % kScaleSteps;
    if (fraction == 0) return steps % (kScaleSteps / 2) == 0;
    return fraction >= kScaleSteps / 20 && fraction <= kScaleSteps * 9 / 20;
}

struct AxisCover {
    int start = 0;          // logical
    int length = 0;
    int bufferOrigin = 0;   // device pixel at the buffer's start
};

// The logical span whose copy holds device pixels [first, end) of an axis.
AxisCover coverAxis(int first, int end, int logicalLength, int deviceLength) {
    const std::int64_t steps = scaleStepsOf(deviceLength, logicalLength);
    std::int64_t start = std::min<std::int64_t>(std::int64_t{first} * kScaleSteps / steps, logicalLength - 1);
    while (start > 0 && !roundingsAgree(start, steps)) --start;
    const std::int64_t origin = start * steps / kScaleSteps;
    std::int64_t length = ceilDiv((end - origin) * kScaleSteps, steps);
    if (steps % kScaleSteps != 0) ++length;   // the compositor may round the far end down
    length = std::clamp<std::int64_t>(length, 1, logicalLength - start);
    return {static_cast<int>(start), static_cast<int>(length), static_cast<int>(origin)};
}

int bufferIndexOf(const CaptureAxis& axis, int d, int bufferLength) {
    const int inBufferDirection = axis.mirrored ? axis.deviceLength - 1 - d : d;
    return std::clamp(inBufferDirection - axis.bufferOrigin, 0, std::max(bufferLength - 1, 0));
}

bool plausibleLength(int length) { return length > 0 && length <= kMaxLength; }
bool plausiblePosition(int position) { return position >= -kMaxPosition && position <= kMaxPosition; }

}  // namespace

bool usable(const OutputGeometry& output) {
    return plausibleLength(output.logical.width) && plausibleLength(output.logical.height) &&
           plausiblePosition(output.logical.left) && plausiblePosition(output.logical.top) &&
           plausibleLength(output.mode.width) && plausibleLength(output.mode.height) && output.transform >= 0 &&
           output.transform <= 7;
}

Size deviceSizeOf(const OutputGeometry& output) {
    return swaps(output.transform) ? Size{output.mode.height, output.mode.width} : output.mode;
}

CapturePlan planCapture(const OutputGeometry& output, Rect box) {
    const Size device = deviceSizeOf(output);
    if (output.transform != 0)
        return {true,
                {0, 0, output.logical.width, output.logical.height},
                {device.width, mirrorsAcross(output.transform), 0},
                {device.height, mirrorsDown(output.transform), 0},
                swaps(output.transform)};
    const AxisCover across = coverAxis(box.left, box.right(), output.logical.width, device.width);
    const AxisCover down = coverAxis(box.top, box.bottom(), output.logical.height, device.height);
    return {false,
            {across.start, down.start, across.length, down.length},
            {device.width, false, across.bufferOrigin},
            {device.height, false, down.bufferOrigin},
            false};
}

Point bufferPixelOf(const CapturePlan& plan, Point d, Size buffer) {
    const int acrossLength = plan.swapped ? buffer.height : buffer.width;
    const int downLength = plan.swapped ? buffer.width : buffer.height;
    const int across = bufferIndexOf(plan.across, d.x, acrossLength);
    const int down = bufferIndexOf(plan.down, d.y, downLength);
    return plan.swapped ? Point{down, across} : Point{across, down};
}

}  // namespace platform::wayland
