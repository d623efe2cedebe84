// One output of the compositor: the wl_output and xdg-output events that give
// its mode, transform and place in the layout.
//
// Quirks: the mode is taken for the device size, not the logical size times
// wl_output.scale, which is an integer rounded up (2 at a scale of 1.5). The
// values are taken as they come, without waiting for the done events: a
// compositor sends a change in one burst, which one dispatch takes whole.
#include "platform/wayland/wayland_output.hpp"

#include <wayland-client.h>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace platform::wayland {
namespace {

WaylandOutput& outputOf(void* data) { return *static_cast<WaylandOutput*>(data); }

const wl_output_listener kOutputListener = {
    .geometry = [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   const char*, const char*, std::int32_t transform) { outputOf(data).onTransform(transform); },
    .mode = [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
        if (flags & WL_OUTPUT_MODE_CURRENT) outputOf(data).onCurrentMode(width, height);
    },
    .done = [](void*, wl_output*) {},
    .scale = [](void*, wl_output*, std::int32_t) {},
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

const zxdg_output_v1_listener kXdgOutputListener = {
    .logical_position = [](void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
        outputOf(data).onLogicalPosition(x, y);
    },
    .logical_size = [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
        outputOf(data).onLogicalSize(width, height);
    },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

}  // namespace

WaylandOutput::WaylandOutput(std::uint32_t name, wl_output* output) : name_(name), output_(output) {
    wl_output_add_listener(output_, &kOutputListener, this);
}

WaylandOutput::~WaylandOutput() {
    if (xdgOutput_) zxdg_output_v1_destroy(xdgOutput_);
    if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output_);
    else
        wl_output_destroy(output_);
}

void WaylandOutput::watchLayout(zxdg_output_manager_v1* manager) {
    if (xdgOutput_) return;
    xdgOutput_ = zxdg_output_manager_v1_get_xdg_output(manager, output_);
    zxdg_output_v1_add_listener(xdgOutput_, &kXdgOutputListener, this);
}

void WaylandOutput::onCurrentMode(std::int32_t width, std::int32_t height) {
    geometry_.mode = {width, height};
    toldMode_ = true;
}

void WaylandOutput::onLogicalPosition(std::int32_t x, std::int32_t y) {
    geometry_.logical.left = x;
    geometry_.logical.top = y;
}

void WaylandOutput::onLogicalSize(std::int32_t width, std::int32_t height) {
    geometry_.logical.width = width;
    geometry_.logical.height = height;
    toldLogicalSize_ = true;
}

}  // namespace platform::wayland
