// The shared-memory buffer a screencopy copy goes into: a memfd mapped once
// and handed to the compositor as a wl_shm pool with one wl_buffer. It is kept
// while the compositor asks for the same layout, so that a tick of the
// eyedropper maps and allocates nothing.
#pragma once

#include <cstdint>

#include "platform/wayland/shm_pixels.hpp"

struct wl_buffer;
struct wl_shm;

namespace platform::wayland {

class ShmBuffer {
public:
    ShmBuffer() = default;
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;
    ~ShmBuffer();

    // A buffer of the layout: the last one when it had the same, else a new
    // one. Null when none can be made.
    wl_buffer* bufferFor(wl_shm* shm, const ShmLayout& layout);
    // The buffer's bytes, layout().bytes of them.
    const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(mapping_); }
    const ShmLayout& layout() const { return layout_; }

private:
    bool make(wl_shm* shm, const ShmLayout& layout);
    void release();

    wl_buffer* buffer_ = nullptr;
    void* mapping_ = nullptr;
    ShmLayout layout_;
};

}  // namespace platform::wayland
