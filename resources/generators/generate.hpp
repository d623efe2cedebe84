// Every committed picture of resources/, built from its source in resources/art/
// (text pixel maps) or from the drawing code in drawings.cpp.
#pragma once

#include "resources/generators/picture.hpp"

#include <string>
#include <vector>

namespace resgen {

struct GeneratedFile {
    std::string fileName;     // e.g. "tintara.cur", relative to resources/
    Bytes bytes;
};

std::vector<GeneratedFile> generateAll(const std::string& artDirectory);

// The images of MAINICON, in the order of mainicon.ico.
std::vector<IconImage> mainIconImages();

// The freedesktop theme icons (hicolor/NxN/apps/NAME.png), built at build time, not
// committed: each size is MAINICON's deepest image of that size.
inline constexpr int kDesktopIconSizes[] = {16, 32, 48, 64};
inline constexpr const char* kDesktopIconName = "example.morvane.Tintara";
std::vector<GeneratedFile> generateDesktopIcons();

// The drawings (drawings.cpp).
Picture drawStayOnTop();                      // img1: 20x20 opaque on D6D7D9
Picture drawKeys(int size);                   // mainicon 2-7: soft alpha edges
Picture drawKeysHard(int size);               // mainicon 2-4: hard edges (alpha 0 or 255)
Picture drawTagAndKeys();                     // mainicon 1: 64x64, standard 16 colours only

}  // namespace resgen
