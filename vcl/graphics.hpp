// Fonts, bitmaps and the one canvas through which every control paints. A canvas
// draws into a 0x00RRGGBB surface through an origin, a scale and a clip
// rectangle; scaling and clipping happen here, in the primitives.
#pragma once

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "vcl/scale.hpp"
#include "vcl/types.hpp"

namespace vcl {

using platform::Point;
using platform::Rect;

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;          // negative: character height in pixels
    bool Bold = false;
    TColor Color = colour::clWindowText;

    platform::FontSpec spec() const;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TCanvas;

// A picture of its own size. A BMP is opaque; an icon carries its mask as
// alpha 0 (see-through) or 255.
class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap();

    int Width() const { return surface_.width; }
    int Height() const { return surface_.height; }
    bool Empty() const { return surface_.width == 0 || surface_.height == 0; }
    // A newly sized bitmap is white and opaque.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    TColor Pixel(int x, int y) const;
    std::uint32_t rgb(int x, int y) const { return surface_.at(x, y); }
    bool opaque(int x, int y) const { return alpha_.empty() || alpha_[index(x, y)] != 0; }
    bool hasMask() const { return !alpha_.empty(); }

    // Decodes an embedded picture (BMP, or the first image of an icon).
    void LoadFromResourceName(const std::string& name);

    TCanvas& Canvas();
    platform::Surface& surface() { return surface_; }
    const platform::Surface& surface() const { return surface_; }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * surface_.width + x; }

    platform::Surface surface_;
    std::vector<std::uint8_t> alpha_;   // empty: every pixel opaque
    std::unique_ptr<TCanvas> canvas_;
};

// Draws into a form's surface (device pixels) in units: the canvas maps its
// coordinates through the form's scale, with (0, 0) of the caller at the form
// unit origin, clipped to clip (device pixels of the surface) and to the
// surface itself. A bitmap's canvas has scale 1: units are its pixels.
class TCanvas {
public:
    TCanvas(platform::Surface& surface, Scale scale, Point origin, Rect clip);

    TCanvas forChild(Rect childBounds) const;   // childBounds in this canvas' coordinates
    bool ClipEmpty() const { return clip_.empty(); }
    // Whether the device pixels of r hold all of the clip.
    bool Covers(Rect r) const { return !clip_.empty() && device(r).intersection(clip_) == clip_; }
    const Scale& scale() const { return scale_; }

    void FillRect(Rect r, TColor color);
    // Edges one unit wide, each edgePixels() thick, inside r.
    void FrameRect(Rect r, TColor color);
    // A checkerboard of one-unit squares (at a fractional scale, of squares
    // edgePixels() wide): even where x + y is even, odd elsewhere.
    void Checker(Rect r, TColor even, TColor odd);
    void Pixel(int x, int y, TColor color);
    void HLine(int x, int y, int length, TColor color);
    void VLine(int x, int y, int length, TColor color);
    // Nested edges of one unit, top/left in one colour and bottom/right in the
    // other; r shrinks by width units on every side. Each edge is
    // edgePixels() thick, so at a fractional scale a frame need not end on
    // the unit grid: what lies inside is painted first, the frame over it.
    void Frame3D(Rect& r, TColor topLeft, TColor bottomRight, int width);

    // Draws the bitmap at its natural size in units, by nearest neighbour:
    // each of its pixels covers the device pixels of its unit, so a picture
    // lines up with the controls around it (the pin with the palette) and
    // fills its control at any scale. With transparent, every pixel of the
    // bitmap's bottom-left colour is skipped; masked pixels are always skipped.
    void Draw(int x, int y, const TBitmap& bitmap, bool transparent = false);
    // Stretches by nearest neighbour into r.
    void StretchDraw(Rect r, const TBitmap& bitmap);
    // Copies pixels read from elsewhere (w*h, 0x00RRGGBB) to (x, y), one a unit.
    void CopyPixels(int x, int y, int w, int h, const std::uint32_t* pixels);

    // Text at the font's height times the scale.
    void TextOut(int x, int y, const std::string& text, const TFont& font);
    int TextWidth(const std::string& text, const TFont& font) const;
    int TextHeight(const TFont& font) const;

private:
    Rect device(Rect local) const;
    void fillDevice(Rect d, std::uint32_t rgb);

    platform::Surface* surface_;
    Scale scale_;
    Point origin_;   // form units
    Rect clip_;      // device pixels
    std::vector<int> columns_;   // one entry a device column, kept to spare allocations
};

// Text measured at a scale, in units (width and height rounded up).
platform::TextMetrics MeasureText(const Scale& scale, const TFont& font, const std::string& text);

// The system colours controls paint with, resolved through the platform.
TColor ColorToRGB(TColor color);
std::uint32_t toRgb(TColor color);   // resolved, as a surface pixel

// While one lives, ColorToRGB asks the platform for each system colour once: a
// repaint resolves the same few face and edge colours over and over, and the
// system's answer does not change in the middle of one.
class SystemColoursOfOneRepaint {
public:
    SystemColoursOfOneRepaint();
    ~SystemColoursOfOneRepaint();
    SystemColoursOfOneRepaint(const SystemColoursOfOneRepaint&) = delete;
    SystemColoursOfOneRepaint& operator=(const SystemColoursOfOneRepaint&) = delete;

    TColor resolve(TColor systemColor);

private:
    std::array<TColor, 256> resolved_{};   // by the colour's index, its low byte
    std::bitset<256> known_;
    SystemColoursOfOneRepaint* outer_;
};

namespace syscolor {
constexpr TColor clBtnShadow = static_cast<TColor>(0x80000010);
constexpr TColor clBtnHighlight = static_cast<TColor>(0x80000014);
constexpr TColor cl3DDkShadow = static_cast<TColor>(0x80000015);
constexpr TColor cl3DLight = static_cast<TColor>(0x80000016);
constexpr TColor clMenu = static_cast<TColor>(0x80000004);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clMenuText = static_cast<TColor>(0x80000007);
constexpr TColor clHighlight = static_cast<TColor>(0x8000000D);
constexpr TColor clHighlightText = static_cast<TColor>(0x8000000E);
constexpr TColor clScrollBar = static_cast<TColor>(0x80000000);
constexpr TColor clInfoText = static_cast<TColor>(0x80000017);
constexpr TColor clInfoBk = static_cast<TColor>(0x80000018);
}  // namespace syscolor

}  // namespace vcl
