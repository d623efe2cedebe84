// Text pixel maps: the reviewable source of the pixel-art pictures.
//
//   ; comment
//   size W H
//   legend NAME           (one or more legends, each a set of lines "c = RRGGBB" or
//   c = RRGGBB             "c = transparent"; every legend must cover every character)
//   pixels
//   H lines of exactly W characters
#pragma once

#include "resources/generators/picture.hpp"

#include <map>
#include <string>
#include <vector>

namespace resgen {

struct PixelMap {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
    // legend name -> character -> 0xAARRGGBB (transparent: 0x00000000)
    std::map<std::string, std::map<char, std::uint32_t>> legends;

    Picture render(const std::string& legend) const;
    // The colours of a legend in order of first appearance in the legend, without
    // transparent entries and duplicates.
    std::vector<std::uint32_t> colours(const std::string& legend) const;

private:
    friend PixelMap parsePixelMap(const std::string& text, const std::string& where);
    std::map<std::string, std::vector<std::pair<char, std::uint32_t>>> order_;
};

PixelMap parsePixelMap(const std::string& text, const std::string& where);
PixelMap loadPixelMap(const std::string& path);

}  // namespace resgen
