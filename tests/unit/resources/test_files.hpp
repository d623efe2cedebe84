// Helpers of the resources tests: the committed files, read from the source tree.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace restest {

inline std::vector<std::uint8_t> readCommitted(const std::string& fileName) {
    std::ifstream in(std::string(TINTARA_RESOURCE_DIR) + "/" + fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Named {
    const char* resource;
    const char* file;
};

inline const Named kResources[] = {
    {"TINTARA", "tintara.cur"}, {"MAINICON", "mainicon.ico"}, {"CUR_IMG", "cur_img.bmp"},
    {"COLPIN", "colpin.ico"},   {"IMG1", "img1.bmp"},         {"IMAGE1", "image1.bmp"},
    {"COPYGLYPH", "copyglyph.bmp"},
};

}  // namespace restest
