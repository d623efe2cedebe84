// One output of the compositor, as a screencopy client needs it: its
// wl_output (current mode, transform), its xdg-output (where it lies in the
// layout, in logical pixels) and the buffer its copies go into.
#pragma once

#include <cstdint>

#include "platform/wayland/capture_geometry.hpp"
#include "platform/wayland/shm_buffer.hpp"

struct wl_output;
struct zxdg_output_v1;
struct zxdg_output_manager_v1;

namespace platform::wayland {

class WaylandOutput {
public:
    // Takes the bound wl_output, global `name` of the registry, and listens to it.
    WaylandOutput(std::uint32_t name, wl_output* output);
    WaylandOutput(const WaylandOutput&) = delete;
    WaylandOutput& operator=(const WaylandOutput&) = delete;
    ~WaylandOutput();

    // Asks for the output's place in the layout, once.
    void watchLayout(zxdg_output_manager_v1* manager);
    bool watchesLayout() const { return xdgOutput_ != nullptr; }
    // Both have told their part, with numbers that make an output.
    bool ready() const { return toldMode_ && toldLogicalSize_ && usable(geometry_); }

    std::uint32_t name() const { return name_; }
    wl_output* output() const { return output_; }
    const OutputGeometry& geometry() const { return geometry_; }
    ShmBuffer& buffer() { return buffer_; }

    // The global went away; the object stays until no copy uses it.
    void markRemoved() { removed_ = true; }
    bool removed() const { return removed_; }

    // What the events tell.
    void onTransform(std::int32_t transform) { geometry_.transform = transform; }
    void onCurrentMode(std::int32_t width, std::int32_t height);
    void onLogicalPosition(std::int32_t x, std::int32_t y);
    void onLogicalSize(std::int32_t width, std::int32_t height);

private:
    std::uint32_t name_;
    wl_output* output_;
    zxdg_output_v1* xdgOutput_ = nullptr;
    OutputGeometry geometry_;
    bool toldMode_ = false;
    bool toldLogicalSize_ = false;
    bool removed_ = false;
    ShmBuffer buffer_;
};

}  // namespace platform::wayland
