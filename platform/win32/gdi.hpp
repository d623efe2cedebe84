// GDI helpers of the Win32 backend: a 32-bpp top-down DIB section in its own
// memory DC (a window's presented pixels, the text scratch, a screen read),
// and rectangle clipping. A DIB pixel is 0x00RRGGBB, the Surface's own layout,
// so rows copy as they are; only the unused top byte is masked.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/platform.hpp"

namespace platform::win32 {

// A COLORREF is 0x00BBGGRR: the seam's colour with red and blue swapped. The
// top byte goes along unchanged (a custom colour not set yet is all ones).
constexpr std::uint32_t swappedRedAndBlue(std::uint32_t c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF colorRefOf(std::uint32_t rgb) { return swappedRedAndBlue(rgb); }
constexpr std::uint32_t rgbOf(COLORREF colour) { return swappedRedAndBlue(colour); }

class DibBuffer {
public:
    DibBuffer() = default;
    ~DibBuffer() { release(); }
    DibBuffer(const DibBuffer&) = delete;
    DibBuffer& operator=(const DibBuffer&) = delete;

    // Replaces the bitmap by one of the given size; false when GDI refuses.
    bool create(Size size);
    // Keeps the bitmap when it is at least the given size in both directions.
    bool ensureAtLeast(Size size);
    void release();

    HDC dc() const { return dc_; }
    Size size() const { return size_; }
    std::uint32_t* row(int y) const { return bits_ + static_cast<std::size_t>(y) * size_.width; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    Size size_;
};

}  // namespace platform::win32
