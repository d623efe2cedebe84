// Anti-aliased drawing for the generated pictures: shapes are signed distance
// functions (negative inside), filled with per-pixel coverage from a grid of samples.
#pragma once

#include "resources/generators/picture.hpp"

#include <functional>

namespace resgen {

struct Point {
    double x = 0;
    double y = 0;
};

using Shape = std::function<double(Point)>;   // signed distance, < 0 inside

Shape circle(Point c, double r);
Shape ellipse(Point c, double rx, double ry, double angleDegrees = 0);
Shape capsule(Point a, Point b, double r);    // a thick line with round ends
Shape box(Point c, double halfW, double halfH, double angleDegrees = 0);
Shape polygon(std::vector<Point> points);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape grow(Shape a, double by);               // negative: shrink (inset)
Shape transformed(Shape a, Point origin, double angleDegrees, double scale = 1, Point offset = {});

struct Rgb {
    double r = 0, g = 0, b = 0;               // 0..255
};
Rgb rgb(std::uint32_t rrggbb);
using Paint = std::function<Rgb(Point)>;
Paint solid(std::uint32_t rrggbb);
// From colour a at point pa to colour b at point pb, clamped beyond them.
Paint linear(Point pa, std::uint32_t a, Point pb, std::uint32_t b);

class Canvas {
public:
    Canvas(int width, int height, double scale = 1.0, int samples = 16);
    void fill(const Shape& shape, const Paint& paint, double opacity = 1.0);
    // Hard-edged fill: a pixel is painted when at least half of it is covered.
    void fillHard(const Shape& shape, const Paint& paint);
    void clear(std::uint32_t argb);
    Picture picture() const;                  // unpremultiplied 0xAARRGGBB
    int width() const { return width_; }
    int height() const { return height_; }

private:
    double coverage(const Shape& shape, int x, int y) const;
    int width_, height_;
    double scale_;                            // design units per pixel = 1 / scale
    int samples_;
    std::vector<double> r_, g_, b_, a_;       // premultiplied
};

}  // namespace resgen
