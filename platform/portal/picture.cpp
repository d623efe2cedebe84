// Screenshots: PNG files through libpng's simplified API, and reads of them.
//
// Quirks: the file comes from another process, so its header is checked
// before any memory is taken for its pixels, and it is opened without
// blocking and read only when it is a regular file (a FIFO would hang the
// event loop). It is deleted only when it was read as a picture, and only
// while its path still leads to the file that was read: whatever else the
// path names (a file of the user's, a link, a FIFO) is left alone. libpng
// converts every colour type, depth and gamma to 8-bit sRGB; the alpha
// channel, which a screenshot does not need, is dropped.
#include "platform/portal/picture.hpp"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/screen_source/device_pixels.hpp"

namespace platform::portal {
namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// libpng's state for one read, freed however the read ends.
struct PngRead {
    png_image image{};
    PngRead() { image.version = PNG_IMAGE_VERSION; }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;
    ~PngRead() { png_image_free(&image); }
};

// A stream of its own for libpng, on a copy of the descriptor that stays open.
File streamOf(const files::RegularFile& file, std::string& whyNot) {
    const int fd = dup(file.fd());
    File stream(fd >= 0 ? fdopen(fd, "rb") : nullptr);
    if (!stream) {
        whyNot = std::strerror(errno);
        if (fd >= 0) close(fd);
    }
    return stream;
}

bool hasSaneSize(const png_image& image, std::string& whyNot) {
    const bool sane = image.width > 0 && image.height > 0 && image.width <= kMaxPictureSide &&
                      image.height <= kMaxPictureSide &&
                      std::uint64_t{image.width} * image.height <= kMaxPicturePixels;
    if (!sane) whyNot = "a picture of " + std::to_string(image.width) + "x" + std::to_string(image.height) + " pixels";
    return sane;
}

// RGBA bytes, as libpng wrote them into each pixel's place, to 0x00RRGGBB.
void packRgba(std::vector<std::uint32_t>& pixels) {
    for (std::uint32_t& pixel : pixels) {
        unsigned char rgba[4];
        std::memcpy(rgba, &pixel, sizeof rgba);
        pixel = std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    }
}

std::optional<Picture> decode(std::FILE* file, std::string& whyNot) {
    PngRead read;
    png_image& image = read.image;
    if (!png_image_begin_read_from_stdio(&image, file)) {
        whyNot = image.message;
        return std::nullopt;
    }
    if (!hasSaneSize(image, whyNot)) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Picture picture{{static_cast<int>(image.width), static_cast<int>(image.height)}, {}};
    picture.pixels.resize(std::size_t{image.width} * image.height);
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        whyNot = image.message;
        return std::nullopt;
    }
    packRgba(picture.pixels);
    return picture;
}

}  // namespace

std::optional<Picture> PictureFile::readPng(std::string& whyNot) {
    read_.reset();
    files::RegularFile file(path_, files::Links::Refuse);
    if (!file) {
        whyNot = file.whyNot();
        return std::nullopt;
    }
    const File stream = streamOf(file, whyNot);
    if (!stream) return std::nullopt;
    std::optional<Picture> picture;
    try {
        picture = decode(stream.get(), whyNot);
    } catch (const std::bad_alloc&) {
        whyNot = "not enough memory for its pixels";
    }
    if (picture) read_ = std::move(file);
    return picture;
}

// Between the check and the unlink the path could change only by a program
// that may write to its folder, and so could delete the file itself anyway.
void PictureFile::deleteIfRead() {
    if (read_ && files::pathNames(path_, read_->status())) unlink(path_.c_str());
    read_.reset();
}

void samplePicture(const Picture& picture, Rect root, Rect r, std::uint32_t* out) {
    const std::vector<DevicePixel> pixels = devicePixelsOf(r, {{root, picture.size}});
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Point at = pixels[i].at;
        const bool onPicture = pixels[i].output == 0 && at.x >= 0 && at.y >= 0 && at.x < picture.size.width &&
                               at.y < picture.size.height;
        out[i] = onPicture ? picture.pixels[static_cast<std::size_t>(at.y) * picture.size.width + at.x] : 0u;
    }
}

}  // namespace platform::portal
