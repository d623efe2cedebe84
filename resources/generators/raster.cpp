/*
 * Shapes are signed distance functions: negative inside, positive outside, with the value near the
 * edge roughly the distance in design units. The combinators return new lambdas that capture their
 * operands by value, so a Shape is a tree of closures evaluated at every sample. A Paint maps a
 * point to an RGB colour. Canvas stores premultiplied r, g, b (0 to 255 times alpha) and alpha (0
 * to 1) as doubles per pixel. fill blends by supersampled coverage, fillHard overwrites pixels,
 * and picture() un-premultiplies into 0xAARRGGBB.
 */
#include "resources/generators/raster.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace resgen {

namespace {

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// A positive angle turns +x towards +y, which is clockwise on screen because y grows downwards.
// For example, (1,0) rotated about (0,0) by 90 gives (0,1).
Point rotate(Point p, Point c, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double s = std::sin(a), k = std::cos(a);
    const double dx = p.x - c.x, dy = p.y - c.y;
    return {c.x + dx * k - dy * s, c.y + dx * s + dy * k};
}

}  // namespace

Shape circle(Point c, double r) {
    return [=](Point p) { return length(p.x - c.x, p.y - c.y) - r; };
}

Shape ellipse(Point c, double rx, double ry, double angleDegrees) {
    return [=](Point p) {
        const Point q = rotate(p, c, -angleDegrees);
        const double dx = (q.x - c.x) / rx, dy = (q.y - c.y) / ry;
        const double k = length(dx, dy);
        // A first-order distance estimate: exact on the axes, close enough for edges.
        const double gx = dx / rx, gy = dy / ry;
        const double g = length(gx, gy);
        // The implicit value k²−1 is divided by its gradient length, 2g. For example, with rx=2,
        // ry=1 and a point 0.2 past the right end, dx=1.1 and gx=0.55, giving 0.21/1.1≈0.19. At
        // the centre g is 0, so it returns minus the smaller radius instead.
        return g > 1e-12 ? (k * k - 1) / (2 * g) : -std::min(rx, ry);
    };
}

// t clamps the projection onto segment ab, which rounds both ends; when a equals b the shape is a
// circle of radius r.
Shape capsule(Point a, Point b, double r) {
    return [=](Point p) {
        const double vx = b.x - a.x, vy = b.y - a.y;
        const double wx = p.x - a.x, wy = p.y - a.y;
        const double len2 = vx * vx + vy * vy;
        const double t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0, 1.0) : 0.0;
        return length(wx - t * vx, wy - t * vy) - r;
    };
}

Shape box(Point c, double halfW, double halfH, double angleDegrees) {
    return [=](Point p) {
        const Point q = rotate(p, c, -angleDegrees);
        const double dx = std::abs(q.x - c.x) - halfW, dy = std::abs(q.y - c.y) - halfH;
        // Outside a corner this is the Euclidean distance; inside it is minus the nearest edge
        // distance. For example, with halfW=3 and halfH=1, a point 1 right of the centre gives
        // dx=-2, dy=-1 and a result of -1.
        return length(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0);
    };
}

Shape polygon(std::vector<Point> v) {
    return [v](Point p) {
        double d = 1e300;
        bool inside = false;
        // The distance is to the nearest edge, and the sign comes from an even-odd count of edges
        // crossed by a ray towards +x. j starts at v.size()-1, so v must not be empty.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const Point a = v[j], b = v[i];
            const double ex = b.x - a.x, ey = b.y - a.y;
            const double wx = p.x - a.x, wy = p.y - a.y;
            const double len2 = ex * ex + ey * ey;
            const double t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0, 1.0) : 0.0;
            d = std::min(d, length(wx - t * ex, wy - t * ey));
            // The division by ey only runs when a.y and b.y lie on opposite sides of p.y, so ey is
            // never zero there.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ex / ey) inside = !inside;
        }
        return inside ? -d : d;
    };
}

// min, max and negation keep the sign exact, but away from the edges the result only bounds the
// true distance; coverage relies only on the sign and on values near the edge.
Shape unite(Shape a, Shape b) {
    return [=](Point p) { return std::min(a(p), b(p)); };
}
Shape subtract(Shape a, Shape b) {
    return [=](Point p) { return std::max(a(p), -b(p)); };
}
Shape intersect(Shape a, Shape b) {
    return [=](Point p) { return std::max(a(p), b(p)); };
}
// Subtracting moves the edge outwards by `by` design units, as the outlines drawn under each layer
// need; a negative value shrinks the shape.
Shape grow(Shape a, double by) {
    return [=](Point p) { return a(p) - by; };
}
Shape transformed(Shape a, Point origin, double angleDegrees, double scale, Point offset) {
    // The shape is rotated by angleDegrees and scaled about origin, then moved by offset.
    return [=](Point p) {
        Point q{p.x - offset.x, p.y - offset.y};
        q = rotate(q, origin, -angleDegrees);
        q = {origin.x + (q.x - origin.x) / scale, origin.y + (q.y - origin.y) / scale};
        return a(q) * scale;
    };
}

Rgb rgb(std::uint32_t c) {
    return {static_cast<double>((c >> 16) & 0xFF), static_cast<double>((c >> 8) & 0xFF),
            static_cast<double>(c & 0xFF)};
}

Paint solid(std::uint32_t c) {
    const Rgb v = rgb(c);
    return [=](Point) { return v; };
}

Paint linear(Point pa, std::uint32_t a, Point pb, std::uint32_t b) {
    const Rgb ca = rgb(a), cb = rgb(b);
    return [=](Point p) {
        const double vx = pb.x - pa.x, vy = pb.y - pa.y;
        const double len2 = vx * vx + vy * vy;
        // t is the projection onto pa→pb, clamped, so the colour stays constant beyond either end;
        // when pa equals pb the colour is always a.
        const double t = len2 > 0 ? std::clamp(((p.x - pa.x) * vx + (p.y - pa.y) * vy) / len2, 0.0, 1.0) : 0.0;
        return Rgb{ca.r + (cb.r - ca.r) * t, ca.g + (cb.g - ca.g) * t, ca.b + (cb.b - ca.b) * t};
    };
}

Canvas::Canvas(int width, int height, double scale, int samples)
    : width_(width), height_(height), scale_(scale), samples_(samples),
      r_(static_cast<std::size_t>(width * height)), g_(r_.size()), b_(r_.size()), a_(r_.size()) {}

// The sample vectors are zero-initialised, so the canvas starts fully transparent.
double Canvas::coverage(const Shape& shape, int x, int y) const {
    // Quick reject/accept by the distance at the pixel centre (in design units).
    const Point centre{(x + 0.5) / scale_, (y + 0.5) / scale_};
    const double d = shape(centre);
    // A centre distance beyond 0.75 pixel exceeds the pixel's half-diagonal of about 0.707, so for
    // a true distance the edge cannot cross the pixel. Otherwise the pixel is sampled on a
    // samples×samples grid; for example, 4 gives 16 points, and 6 inside gives 0.375.
    const double half = 0.75 / scale_;
    if (d > half) return 0.0;
    if (d < -half) return 1.0;
    int inside = 0;
    for (int j = 0; j < samples_; ++j)
        for (int i = 0; i < samples_; ++i) {
            const Point p{(x + (i + 0.5) / samples_) / scale_, (y + (j + 0.5) / samples_) / scale_};
            if (shape(p) < 0) ++inside;
        }
    return static_cast<double>(inside) / (samples_ * samples_);
}

void Canvas::fill(const Shape& shape, const Paint& paint, double opacity) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // The "over" blend in premultiplied form: for example, red at coverage 0.5 on a
            // transparent pixel gives r=127.5 and a=0.5, which picture() turns into 0x80FF0000.
            const double c = coverage(shape, x, y) * opacity;
            if (c <= 0) continue;
            const Rgb v = paint({(x + 0.5) / scale_, (y + 0.5) / scale_});
            const std::size_t i = static_cast<std::size_t>(y * width_ + x);
            r_[i] = v.r * c + r_[i] * (1 - c);
            g_[i] = v.g * c + g_[i] * (1 - c);
            b_[i] = v.b * c + b_[i] * (1 - c);
            a_[i] = c + a_[i] * (1 - c);
        }
}

// fillHard ignores opacity and replaces whole pixels at coverage 0.5 or more, so a canvas painted
// only this way has alpha of exactly 0 or 1.
void Canvas::fillHard(const Shape& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (coverage(shape, x, y) < 0.5) continue;
            const Rgb v = paint({(x + 0.5) / scale_, (y + 0.5) / scale_});
            const std::size_t i = static_cast<std::size_t>(y * width_ + x);
            r_[i] = v.r;
            g_[i] = v.g;
            b_[i] = v.b;
            a_[i] = 1;
        }
}

void Canvas::clear(std::uint32_t argb) {
    const Rgb v = rgb(argb);
    // The stored colour is premultiplied by the given alpha, as fill expects.
    const double a = static_cast<double>(argb >> 24) / 255.0;
    std::fill(r_.begin(), r_.end(), v.r * a);
    std::fill(g_.begin(), g_.end(), v.g * a);
    std::fill(b_.begin(), b_.end(), v.b * a);
    std::fill(a_.begin(), a_.end(), a);
}

Picture Canvas::picture() const {
    Picture pic(width_, height_);
    const auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    for (std::size_t i = 0; i < r_.size(); ++i) {
        const double a = a_[i];
        const std::uint32_t alpha = byte(a * 255.0);
        // Any pixel whose alpha rounds to 0 is stored as 0x00000000, whatever its colour; all
        // others are divided by alpha to undo premultiplication, then rounded and clamped to 0 to
        // 255.
        if (alpha == 0) {
            pic.argb[i] = 0;
            continue;
        }
        pic.argb[i] = alpha << 24 | byte(r_[i] / a) << 16 | byte(g_[i] / a) << 8 | byte(b_[i] / a);
    }
    return pic;
}

}  // namespace resgen
