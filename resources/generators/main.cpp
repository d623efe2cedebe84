// resgen ART_DIR OUT_DIR: writes every picture of resources/ into OUT_DIR.
#include "resources/generators/generate.hpp"

#include <cstdio>
#include <exception>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: resgen ART_DIR OUT_DIR\n");
        return 2;
    }
    try {
        for (const resgen::GeneratedFile& f : resgen::generateAll(argv[1])) {
            const std::string path = std::string(argv[2]) + "/" + f.fileName;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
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
