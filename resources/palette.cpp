#include "resources/palette.hpp"

namespace resources {

namespace {

// Weight p (0..20) of each channel of the pure colour in column x.
struct Weights {
    int red, green, blue;
};

Weights pureWeights(int x) {
    const int k = x % 20;
    switch (x / 20) {
        case 0: return {20, k, 0};
        case 1: return {20 - k, 20, 0};
        case 2: return {0, 20, k};
        case 3: return {0, 20 - k, 20};
        case 4: return {k, 0, 20};
        default: return {20, 0, 20 - k};
    }
}

// Step 3: N, the channel's intensity in 1200ths of full scale.
int lightnessN(int p, int y) {
    return y < 60 ? 60 * p + (20 - p) * (60 - y) : p * (120 - y);
}

// Steps 4 and 5: truncate to 5 bits (red, blue) or 6 bits (green) and widen.
std::uint32_t level5(int n) {
    const int v = 255 * n / 9600;
    return static_cast<std::uint32_t>(8 * v + v / 4);
}
std::uint32_t level6(int n) {
    const int v = 255 * n / 4800;
    return static_cast<std::uint32_t>(4 * v + v / 16);
}

}  // namespace

std::uint32_t paletteColor(int x, int y) {
    const Weights w = pureWeights(x);
    const std::uint32_t r = level5(lightnessN(w.red, y));
    const std::uint32_t g = level6(lightnessN(w.green, y));
    const std::uint32_t b = level5(lightnessN(w.blue, y));
    return b << 16 | g << 8 | r;
}

}  // namespace resources
