// The shared-memory buffer of screencopy copies, made from a memfd and kept
// while its layout stays the same.
//
// Quirks: the pool's descriptor is closed as soon as the pool is made: the
// compositor has its own copy of it and the mapping stays valid without it.
#include "platform/wayland/shm_buffer.hpp"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace platform::wayland {

ShmBuffer::~ShmBuffer() { release(); }

wl_buffer* ShmBuffer::bufferFor(wl_shm* shm, const ShmLayout& layout) {
    if (buffer_ && layout == layout_) return buffer_;
    release();
    if (!make(shm, layout)) release();
    return buffer_;
}

bool ShmBuffer::make(wl_shm* shm, const ShmLayout& layout) {
    const int fd = memfd_create("tintara-screencopy", MFD_CLOEXEC);
    if (fd < 0) return false;
    const auto size = static_cast<off_t>(layout.bytes);
    void* mapping = ftruncate(fd, size) == 0 ? mmap(nullptr, layout.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                                              : MAP_FAILED;
    if (mapping == MAP_FAILED) {
        close(fd);
        return false;
    }
    mapping_ = mapping;
    layout_ = layout;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(layout.bytes));
    close(fd);
    if (!pool) return false;
    buffer_ = wl_shm_pool_create_buffer(pool, 0, layout.size.width, layout.size.height,
                                        static_cast<std::int32_t>(layout.stride), layout.format.code);
    wl_shm_pool_destroy(pool);
    return buffer_ != nullptr;
}

void ShmBuffer::release() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (mapping_) munmap(mapping_, layout_.bytes);
    buffer_ = nullptr;
    mapping_ = nullptr;
    layout_ = {};
}

}  // namespace platform::wayland
