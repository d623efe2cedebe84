// Drawing code of the anti-aliased pictures: the stay-on-top push-pin (img1.bmp) and the
// application icon's images (mainicon.ico). Coordinates are in pixels of the picture
// (img1, the 64x64 icon image) or in units of a 48x48 design scaled to the image size.
#include "resources/generators/generate.hpp"
#include "resources/generators/raster.hpp"

namespace resgen {

// A blue push-pin seen from the side, tilted about 45 degrees: navy knob at the upper left,
// a flat collar across, the bright blue body with a pale cyan highlight, and a grey needle
// to the lower right ending near (17,16).
Picture drawStayOnTop() {
    Canvas c(20, 20);
    c.clear(0xFFD6D7D9);
    // Body under the collar, rounded towards the lower right.
    const Shape body = unite(ellipse({10.8, 12.6}, 5.2, 2.7, 30), box({9.4, 10.4}, 3.9, 0.8, 0));
    c.fill(grow(body, 0.4), solid(0x1F4FA8));
    c.fill(body, linear({6, 9.5}, 0x5389EB, {14.5, 15.5}, 0x2155B5));
    c.fill(ellipse({9.7, 11.9}, 2.4, 0.8, 26), linear({7.5, 11}, 0xC5F7FD, {11.8, 12.8}, 0xA6E2FB), 0.95);
    // Needle out of the body's lower right end.
    c.fill(capsule({14.6, 14.4}, {17.2, 16.3}, 0.7), linear({14.5, 14}, 0xB2B0B3, {17.5, 16.5}, 0x646663));
    // Collar: a flat disc across the pin.
    const Shape collar = ellipse({9.0, 8.9}, 6.9, 1.15, 4);
    c.fill(grow(collar, 0.35), solid(0x1F4FA8));
    c.fill(collar, linear({3, 8.2}, 0x6A9CF0, {15, 9.6}, 0x3A6FD0));
    // Knob and its neck.
    const Shape knob = unite(ellipse({6.9, 5.9}, 2.9, 2.0, 35), capsule({7.3, 6.3}, {8.6, 8.0}, 1.2));
    c.fill(knob, linear({4.8, 4.2}, 0x2E477E, {9, 8}, 0x03123E));
    c.fill(ellipse({6.0, 5.0}, 1.0, 0.45, 35), solid(0x4A64A0), 0.8);
    return c.picture();
}

namespace {


Shape keyShape(Point bow, double bowR, double holeR, double shaftHalf, double length, double toothSide) {
    Shape s = subtract(circle(bow, bowR), circle({bow.x, bow.y - bowR * 0.35}, holeR));
    s = unite(s, box({bow.x, bow.y + bowR + length / 2 - 1}, shaftHalf, length / 2 + 1));
    const double end = bow.y + bowR + length;
    const double tx = bow.x + toothSide * (shaftHalf + 1.4);
    s = unite(s, box({tx, end - 2.2}, 1.6, 1.5));
    s = unite(s, box({tx - toothSide * 0.2, end - 6.6}, 1.4, 1.1));
    return s;
}

struct Layer {
    Shape shape;
    Paint fill;
    std::uint32_t outline;
};

std::vector<Layer> keysDesign() {
    std::vector<Layer> layers;
    // Silver key behind, on the left: bow at the upper left, bit at the bottom.
    const Point sBow{14.5, 19};
    Shape silver = transformed(keyShape(sBow, 6.2, 2.2, 1.9, 19, 1), sBow, 6);
    layers.push_back({silver, linear({9, 14}, 0xF4F5F8, {20, 42}, 0x9498A2), 0x4A4E58});
    // Blue-grey split ring at the top: two turns slightly apart.
    const Point ring{22, 11.6};
    Shape turns = unite(subtract(circle(ring, 7.6), circle(ring, 5.8)),
                        subtract(circle({ring.x + 0.9, ring.y + 0.5}, 7.6), circle({ring.x + 0.9, ring.y + 0.5}, 6.3)));
    layers.push_back({turns, linear({15, 3}, 0xB4C6DC, {29, 18}, 0x52688A), 0x2C3A50});
    // Larger gold-orange key in front on the right, slanting to the lower right.
    const Point gBow{28.5, 18.5};
    Shape gold = transformed(keyShape(gBow, 7.6, 2.6, 2.4, 22, -1), gBow, -36);
    layers.push_back({gold, linear({24, 12}, 0xFFD978, {42, 44}, 0xD0700C), 0x6E3A04});
    return layers;
}

Picture drawKeysWith(int size, bool hard) {
    const double scale = size / 48.0;
    Canvas c(size, size, scale);
    const double outline = (size <= 16 ? 0.75 : 0.9) / scale;   // design units
    for (const Layer& l : keysDesign()) {
        if (hard) {
            c.fillHard(grow(l.shape, outline), solid(l.outline));
            c.fillHard(l.shape, l.fill);
        } else {
            c.fill(grow(l.shape, outline), solid(l.outline));
            c.fill(l.shape, l.fill);
        }
    }
    return c.picture();
}

}  // namespace

Picture drawKeys(int size) { return drawKeysWith(size, false); }
Picture drawKeysHard(int size) { return drawKeysWith(size, true); }

// 64x64 in the standard 16 colours: a white key tag with a grey outline at the upper
// left bearing four coloured panes beside red and blue strokes; a grey ring through the
// tag holds a silver key hanging straight down and a yellow key pointing to the lower right.
Picture drawTagAndKeys() {
    Canvas c(64, 64);
    // Silver key, straight down.
    const Point sBow{33, 36};
    const Shape silver = keyShape(sBow, 6, 2.2, 2.2, 17, 1);
    c.fillHard(grow(silver, 1.2), solid(0x808080));
    c.fillHard(silver, solid(0xC0C0C0));
    c.fillHard(box({32.2, 50}, 0.6, 7), solid(0xFFFFFF));
    // Yellow key to the lower right.
    const Point yBow{39, 32};
    const Shape yellow = transformed(keyShape(yBow, 7, 2.4, 2.4, 19, -1), yBow, -48);
    c.fillHard(grow(yellow, 1.2), solid(0x808000));
    c.fillHard(yellow, solid(0xFFFF00));
    // The tag, tilted a little, with a hole at its right end.
    const Point tagC{17, 14};
    const Shape tagOuter = box(tagC, 14, 9.5, -12);
    const Shape hole = circle({28.5, 16.5}, 2.2);
    c.fillHard(subtract(grow(tagOuter, 1.3), hole), solid(0x808080));
    c.fillHard(subtract(tagOuter, grow(hole, 1.3)), solid(0xFFFFFF));
    // Emblem: four panes and two strokes.
    const auto pane = [&](double x, double y, std::uint32_t colour) {
        c.fillHard(transformed(box({x, y}, 1.9, 1.9), tagC, -12), solid(colour));
    };
    pane(8.5, 10.5, 0xFF0000);
    pane(12.8, 10.5, 0x00FF00);
    pane(8.5, 14.8, 0x0000FF);
    pane(12.8, 14.8, 0xFFFF00);
    c.fillHard(transformed(capsule({17.5, 10.5}, {23, 10.5}, 0.9), tagC, -12), solid(0xFF0000));
    c.fillHard(transformed(capsule({17.5, 14.8}, {23, 14.8}, 0.9), tagC, -12), solid(0x0000FF));
    // Grey ring through the tag's hole, holding both keys.
    const Point ring{33, 24};
    const Shape band = subtract(circle(ring, 9.5), circle(ring, 6.8));
    c.fillHard(grow(band, 0.9), solid(0x000000));
    c.fillHard(band, solid(0x808080));
    c.fillHard(intersect(band, circle({ring.x - 4, ring.y - 5}, 6)), solid(0xC0C0C0));
    return c.picture();
}

}  // namespace resgen
