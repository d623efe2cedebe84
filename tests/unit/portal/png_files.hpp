// PNG files for the portal tests, written with libpng as a portal would
// write them, and a scratch folder that is removed afterwards.
#pragma once

#include <png.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace portal_test {

// A fresh folder under the system's temporary one, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tintara-portal-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string{};
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Samples in libpng's simplified `format` (one byte a channel, or a colour-map
// index a pixel with `colormap`); true when the file was written.
inline bool writePng(const std::string& path, int width, int height, std::uint32_t format, const void* samples,
                     const void* colormap = nullptr, int colormapEntries = 0) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormapEntries);
    return png_image_write_to_file(&image, path.c_str(), 0, samples, 0, colormap) != 0;
}

// An RGB picture from pixels 0x00RRGGBB.
inline bool writeRgbPng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::vector<unsigned char> rgb;
    for (std::uint32_t p : pixels)
        rgb.insert(rgb.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                               static_cast<unsigned char>(p)});
    return writePng(path, width, height, PNG_FORMAT_RGB, rgb.data());
}

}  // namespace portal_test
