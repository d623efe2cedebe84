/*
 * Encodes a Picture as an 8-bit RGBA, non-interlaced PNG entirely in memory. libpng is given a
 * write callback that appends each chunk to a byte vector instead of writing to a file. Each row
 * is repacked from 0xAARRGGBB into R, G, B, A bytes in one reused buffer, then handed to libpng
 * one row at a time.
 */
#include "resources/generators/picture.hpp"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace resgen {

namespace {

// libpng calls this for each block of encoded output; the io pointer is the Bytes registered by
// png_set_write_fn.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

// libpng reports errors by longjmp; nothing between here and libpng owns a resource.
Bytes writePng(const Picture& picture) {
    Bytes out;
    // out and row are created before setjmp in this same frame, so a longjmp back to it leaves
    // them intact and the throw destroys them normally.
    Bytes row(static_cast<std::size_t>(picture.width) * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("cannot start a PNG writer");
    }
    // setjmp returns nonzero only when libpng later jumps back on an error; both structs are then
    // freed and the error becomes a C++ exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode a PNG");
    }
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.at(x, y);
            const std::size_t i = static_cast<std::size_t>(x) * 4;
            // Bytes go out in PNG order R, G, B, A, taken from bits 16, 8, 0 and 24 of the pixel.
            row[i] = static_cast<std::uint8_t>(c >> 16);
            row[i + 1] = static_cast<std::uint8_t>(c >> 8);
            row[i + 2] = static_cast<std::uint8_t>(c);
            row[i + 3] = static_cast<std::uint8_t>(c >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace resgen
