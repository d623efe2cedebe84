// Pictures at another size, by nearest neighbour: a cursor at the size the
// system asks for stays as crisp as its pixel art allows, and its hotspot
// stays on the same picture pixel.
#pragma once

#include "resources/codec.hpp"

namespace resources {

// The image at width x height (each at least 1); the hotspot scaled with it.
Image scaledImage(const Image& image, int width, int height);

// The size a cursor drawn for 96 dpi takes at dpi, in proportion.
int cursorSizeAt(int designSize, int dpi);

}  // namespace resources
