/*
 * Parses the text pixel-map format into a PixelMap, then turns a named legend into a Picture or a
 * palette. Header lines (size, legend, character lines) are read until "pixels", and after that
 * exactly H rows of W characters follow. Once parsing ends, every legend is checked against every
 * character used in the rows, so render can look up any pixel without failing. Every error throws
 * a runtime_error of the form "where:line: reason".
 */
#include "resources/generators/pixmap.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace resgen {

namespace {

[[noreturn]] void fail(const std::string& where, int line, const std::string& what) {
    throw std::runtime_error(where + ":" + std::to_string(line) + ": " + what);
}

// Stripping the trailing CR lets CRLF files parse. Spaces and tabs are stripped too, so a space
// can never be a row's last pixel character.
std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

}  // namespace

PixelMap parsePixelMap(const std::string& text, const std::string& where) {
    PixelMap map;
    std::istringstream in(text);
    std::string line;
    std::string legend;
    bool inPixels = false;
    // This counts lines read, for the error messages; after the loop it holds the number of the
    // last line.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trimRight(line);
        if (inPixels) {
            // Once H rows have been read, only blank lines may follow. A ';' line here counts as a
            // row, not a comment.
            if (static_cast<int>(map.rows.size()) == map.height) {
                if (!line.empty()) fail(where, number, "more rows than the size says");
                continue;
            }
            if (static_cast<int>(line.size()) != map.width) fail(where, number, "row is not W characters");
            map.rows.push_back(line);
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "size") {
            words >> map.width >> map.height;
            if (!words || map.width <= 0 || map.height <= 0) fail(where, number, "bad size");
        } else if (word == "legend") {
            words >> legend;
            if (!words || map.legends.count(legend)) fail(where, number, "bad or repeated legend");
            // Creating an empty entry lets a later legend line with the same name be caught as a
            // repeat, and lets the "no legend" check count a legend that has no entries.
            map.legends[legend];
        } else if (word == "pixels") {
            inPixels = true;
        } else if (word.size() == 1) {
            std::string eq, value;
            words >> eq >> value;
            if (legend.empty() || eq != "=" || value.empty()) fail(where, number, "bad legend line");
            std::uint32_t colour = 0;
            if (value != "transparent") {
                if (value.size() != 6) fail(where, number, "colour is not RRGGBB");
                colour = 0xFF000000u | static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
            }
            if (!map.legends[legend].emplace(word[0], colour).second) fail(where, number, "repeated character");
            // The legend map is sorted by character, so order_ keeps the definition order that
            // colours() reports.
            map.order_[legend].emplace_back(word[0], colour);
        } else {
            fail(where, number, "unknown line");
        }
    }
    if (static_cast<int>(map.rows.size()) != map.height) fail(where, number, "fewer rows than the size says");
    if (map.legends.empty()) fail(where, number, "no legend");
    // Checking every legend against every character here is what guarantees that render's
    // entries.at never throws for a parsed map.
    for (const auto& [name, entries] : map.legends)
        for (const std::string& row : map.rows)
            for (char c : row)
                if (!entries.count(c)) fail(where, number, std::string("legend ") + name + " lacks '" + c + "'");
    return map;
}

PixelMap loadPixelMap(const std::string& path) {
    // Binary mode passes CR bytes through unchanged, and trimRight removes them.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return parsePixelMap(text.str(), path);
}

Picture PixelMap::render(const std::string& legend) const {
    // legends.at throws std::out_of_range for a legend name the file does not define.
    const auto& entries = legends.at(legend);
    Picture pic(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pic.at(x, y) = entries.at(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    return pic;
}

// For example, the entries a=FF0000, b=transparent, c=FF0000, d=00FF00 give {0xFF0000, 0x00FF00}.
// Alpha is masked off to match the 0x00RRGGBB palette format.
std::vector<std::uint32_t> PixelMap::colours(const std::string& legend) const {
    std::vector<std::uint32_t> out;
    for (const auto& [c, colour] : order_.at(legend)) {
        if ((colour >> 24) == 0) continue;
        const std::uint32_t rgb = colour & 0xFFFFFF;
        bool seen = false;
        for (std::uint32_t o : out) seen = seen || o == rgb;
        if (!seen) out.push_back(rgb);
    }
    return out;
}

}  // namespace resgen
