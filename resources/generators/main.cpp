// resgen ART_DIR OUT_DIR: writes every picture of resources/ into OUT_DIR.
// resgen --desktop-icons OUT_DIR: writes the freedesktop theme icons under OUT_DIR.
#include "resources/generators/generate.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>

// The first argument is either the art directory or the --desktop-icons flag. Wrong usage exits
// with 2, any exception or failed write exits with 1, and success exits with 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: resgen ART_DIR OUT_DIR | resgen --desktop-icons OUT_DIR\n");
        return 2;
    }
    try {
        const bool desktopIcons = std::string_view(argv[1]) == "--desktop-icons";
        for (const resgen::GeneratedFile& f :
             desktopIcons ? resgen::generateDesktopIcons() : resgen::generateAll(argv[1])) {
            const std::filesystem::path path = std::filesystem::path(argv[2]) / f.fileName;
            // File names may contain directories, such as hicolor/NxN/apps, so the parent is
            // created first; a failure there throws and is caught below.
            std::filesystem::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
            // This one check covers both a failed open and a failed write. It stops at the first
            // bad file, and files already written stay in place.
            if (!out) {
                std::fprintf(stderr, "resgen: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("resgen: %s (%zu bytes)\n", path.c_str(), f.bytes.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "resgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
