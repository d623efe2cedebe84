// One copy of an output, or of a region of it, through screencopy.
//
// Quirks: before version 3 the buffer event is the whole offer and the copy
// follows it at once; since version 3 buffer_done closes the offer, which may
// also name a dmabuf (not used: shared memory is what a few pixels need). An
// offer of a format that cannot be read, or of sizes that make no buffer,
// fails the copy rather than reading anything.
#include "platform/wayland/region_capture.hpp"

#include <wayland-client.h>

#include "platform/wayland/wayland_output.hpp"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace platform::wayland {
namespace {

RegionCapture& captureOf(void* data) { return *static_cast<RegionCapture*>(data); }

const zwlr_screencopy_frame_v1_listener kFrameListener = {
    .buffer = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
                 std::uint32_t height, std::uint32_t stride) { captureOf(data).onBuffer(format, width, height, stride); },
    .flags = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) { captureOf(data).onFlags(flags); },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
        captureOf(data).onReady();
    },
    .failed = [](void* data, zwlr_screencopy_frame_v1*) { captureOf(data).onFailed(); },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .buffer_done = [](void* data, zwlr_screencopy_frame_v1*) { captureOf(data).onBufferDone(); },
};

}  // namespace

RegionCapture::RegionCapture(zwlr_screencopy_manager_v1* manager, wl_shm* shm, WaylandOutput& output,
                             const CapturePlan& plan)
    : shm_(shm),
      output_(output),
      plan_(plan),
      frame_(plan.wholeOutput ? zwlr_screencopy_manager_v1_capture_output(manager, 0, output.output())
                              : zwlr_screencopy_manager_v1_capture_output_region(
                                    manager, 0, output.output(), plan.region.left, plan.region.top,
                                    plan.region.width, plan.region.height)) {
    zwlr_screencopy_frame_v1_add_listener(frame_, &kFrameListener, this);
}

RegionCapture::~RegionCapture() { zwlr_screencopy_frame_v1_destroy(frame_); }

void RegionCapture::onBuffer(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
    if (state_ != State::Offering) return;
    offered_ = shmLayoutOf(format, width, height, stride);
    if (zwlr_screencopy_frame_v1_get_version(frame_) < ZWLR_SCREENCOPY_FRAME_V1_BUFFER_DONE_SINCE_VERSION) copy();
}

void RegionCapture::onFlags(std::uint32_t flags) { yInverted_ = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0; }

void RegionCapture::onBufferDone() {
    if (state_ == State::Offering) copy();
}

// Ready before any copy was asked for is the compositor's mistake: nothing was copied.
void RegionCapture::onReady() { state_ = state_ == State::Copying ? State::Ready : State::Failed; }

void RegionCapture::copy() {
    wl_buffer* buffer = offered_ ? output_.buffer().bufferFor(shm_, *offered_) : nullptr;
    if (!buffer) {
        state_ = State::Failed;
        return;
    }
    zwlr_screencopy_frame_v1_copy(frame_, buffer);
    state_ = State::Copying;
}

std::uint32_t RegionCapture::pixel(Point d) const {
    const ShmBuffer& buffer = output_.buffer();
    return pixelAt(buffer.layout(), buffer.bytes(), bufferPixelOf(plan_, d, buffer.layout().size), yInverted_);
}

}  // namespace platform::wayland
