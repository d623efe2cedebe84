// One copy of a region of an output (or of all of it) through screencopy, as
// a small state machine: capture_output_region or capture_output -> buffer (and, since version 3, buffer_done) -> copy
// into the output's shm buffer -> flags + ready, or failed.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/wayland/capture_geometry.hpp"
#include "platform/wayland/shm_pixels.hpp"

struct wl_shm;
struct zwlr_screencopy_frame_v1;
struct zwlr_screencopy_manager_v1;

namespace platform::wayland {

class WaylandOutput;

class RegionCapture {
public:
    // Asks for the plan's region of the output (or all of it), without the pointer in it.
    RegionCapture(zwlr_screencopy_manager_v1* manager, wl_shm* shm, WaylandOutput& output, const CapturePlan& plan);
    RegionCapture(const RegionCapture&) = delete;
    RegionCapture& operator=(const RegionCapture&) = delete;
    ~RegionCapture();

    bool finished() const { return state_ == State::Ready || state_ == State::Failed; }
    bool succeeded() const { return state_ == State::Ready; }
    // Device pixel d of the planned box, once succeeded(), as 0x00RRGGBB.
    std::uint32_t pixel(Point d) const;

    // What the frame's events tell.
    void onBuffer(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t stride);
    void onFlags(std::uint32_t flags);
    void onBufferDone();
    void onReady();
    void onFailed() { state_ = State::Failed; }

private:
    enum class State { Offering, Copying, Ready, Failed };
    void copy();

    wl_shm* shm_;
    WaylandOutput& output_;
    CapturePlan plan_;
    zwlr_screencopy_frame_v1* frame_;
    std::optional<ShmLayout> offered_;
    bool yInverted_ = false;
    State state_ = State::Offering;
};

}  // namespace platform::wayland
