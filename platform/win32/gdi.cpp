// Win32 backend: the DIB section buffer.
#include "platform/win32/gdi.hpp"

#include <algorithm>

namespace platform::win32 {

bool DibBuffer::create(Size size) {
    // The old buffer is released first, so a failed create leaves the buffer empty rather than
    // keeping the old one. Sizes of zero or less fail.
    release();
    if (size.width <= 0 || size.height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height;   // negative: rows top to bottom
    info.bmiHeader.biPlanes = 1;
    // Uses 32 bits per pixel with no padding, so in the top-down layout row y starts at bits_ + y
    // * width.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = dc_ ? CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap_) {
        release();
        return false;
    }
    // The bitmap stays selected into the memory DC. The previous object is kept so that release
    // can reselect it before deleting.
    previous_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<std::uint32_t*>(bits);
    size_ = size;
    return true;
}

bool DibBuffer::ensureAtLeast(Size size) {
    if (bitmap_ && size_.width >= size.width && size_.height >= size.height) return true;
    // Grows only, one dimension at a time: a 100x50 buffer asked for 80x60 is recreated at 100x60,
    // and the old pixels are lost.
    return create({std::max(size.width, size_.width), std::max(size.height, size_.height)});
}

void DibBuffer::release() {
    if (dc_ && previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    // Every handle is reset, so calling release again, or on a buffer never created, does nothing.
    dc_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
    size_ = {};
}

}  // namespace platform::win32
