// Bitmaps and the canvas primitives. Every write is clipped here, so controls
// can paint without bounds checks of their own.
#include "vcl/graphics.hpp"

#include <algorithm>

#include "resources/codec.hpp"
#include "resources/resources.hpp"
#include "vcl/application.hpp"
#include "vcl/messages.hpp"

namespace vcl {

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;

SystemColoursOfOneRepaint* g_repaintColours = nullptr;

// The system colours the controls paint with, and what the platform calls each.
struct NamedSystemColour {
    TColor color;
    platform::SystemColour name;
};
constexpr NamedSystemColour kSystemColours[] = {
    {colour::clBtnFace, platform::SystemColour::ButtonFace},
    {syscolor::clBtnShadow, platform::SystemColour::ButtonShadow},
    {syscolor::clBtnHighlight, platform::SystemColour::ButtonHighlight},
    {syscolor::cl3DDkShadow, platform::SystemColour::DarkShadow},
    {syscolor::cl3DLight, platform::SystemColour::Light},
    {syscolor::clWindow, platform::SystemColour::Window},
    {colour::clWindowText, platform::SystemColour::WindowText},
    {syscolor::clHighlight, platform::SystemColour::Highlight},
    {syscolor::clHighlightText, platform::SystemColour::HighlightText},
    {syscolor::clScrollBar, platform::SystemColour::ScrollBar},
    {syscolor::clMenu, platform::SystemColour::Menu},
    {syscolor::clMenuText, platform::SystemColour::MenuText},
    {syscolor::clInfoText, platform::SystemColour::TooltipText},
    {syscolor::clInfoBk, platform::SystemColour::TooltipBackground},
};

// The platform's value of the system colour with that index, as a plain
// TColor; none for an index no control paints with.
std::optional<std::uint32_t> systemColourOf(int index) {
    for (const NamedSystemColour& known : kSystemColours)
        if ((known.color & 0xFF) == index) return static_cast<std::uint32_t>(colour::fromPixel(OS().systemColor(known.name)));
    return std::nullopt;
}

TColor askSystem(TColor systemColor) { return colour::ColorToRGB(systemColor, systemColourOf); }

// The forms' default font names the desktop's font for dialogs, whatever that is called there.
constexpr const char* kDialogFontName = "MS Sans Serif";

}  // namespace

platform::FontSpec TFont::spec() const {
    return {Name == kDialogFontName ? std::string() : Name, Height < 0 ? -Height : Height, Bold};
}

TColor ColorToRGB(TColor color) {
    if (!colour::isSystemColor(color)) return color;   // painting resolves often: skip the lookup
    return g_repaintColours ? g_repaintColours->resolve(color) : askSystem(color);
}

SystemColoursOfOneRepaint::SystemColoursOfOneRepaint() : outer_(g_repaintColours) { g_repaintColours = this; }

SystemColoursOfOneRepaint::~SystemColoursOfOneRepaint() { g_repaintColours = outer_; }

TColor SystemColoursOfOneRepaint::resolve(TColor systemColor) {
    const auto index = static_cast<std::size_t>(systemColor & 0xFF);
    if (!known_[index]) {
        resolved_[index] = askSystem(systemColor);
        known_[index] = true;
    }
    return resolved_[index];
}

std::uint32_t toRgb(TColor color) { return colour::toPixel(ColorToRGB(color)); }

// ---- TBitmap

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;
TBitmap::TBitmap(const TBitmap& other) : surface_(other.surface_), alpha_(other.alpha_) {}
TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) {
        surface_ = other.surface_;
        alpha_ = other.alpha_;
        canvas_.reset();
    }
    return *this;
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    surface_.resize(width, height);
    std::fill(surface_.pixels.begin(), surface_.pixels.end(), kWhite);
    alpha_.clear();
    canvas_.reset();
}

TColor TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return colour::clBlack;
    return colour::fromPixel(surface_.at(x, y));
}

void TBitmap::LoadFromResourceName(const std::string& name) {
    const auto bytes = resources::find(name);
    std::optional<resources::Image> image = resources::decodeBmp(bytes);
    if (!image) {
        auto icons = resources::decodeIconGroup(bytes);
        if (!icons.empty()) image = std::move(icons.front());
    }
    if (!image) throw Exception(messages::kResourceMissingPrefix + name + messages::kResourceMissingSuffix);
    SetSize(image->width, image->height);
    bool masked = false;
    std::vector<std::uint8_t> alpha(surface_.pixels.size());
    for (std::size_t i = 0; i < surface_.pixels.size(); ++i) {
        surface_.pixels[i] = image->argb[i] & 0x00FFFFFFu;
        alpha[i] = (image->argb[i] >> 24) >= 0x80 ? 255 : 0;
        masked = masked || alpha[i] == 0;
    }
    if (masked) alpha_ = std::move(alpha);
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(surface_, Scale{}, Point{0, 0}, Rect{0, 0, Width(), Height()});
    return *canvas_;
}

// ---- TCanvas

TCanvas::TCanvas(platform::Surface& surface, Scale scale, Point origin, Rect clip)
    : surface_(&surface),
      scale_(scale),
      origin_(origin),
      clip_(clip.intersection({0, 0, surface.width, surface.height})) {}

TCanvas TCanvas::forChild(Rect childBounds) const {
    TCanvas child = *this;
    child.origin_ = {origin_.x + childBounds.left, origin_.y + childBounds.top};
    child.clip_ = clip_.intersection(device(childBounds));
    return child;
}

Rect TCanvas::device(Rect local) const {
    return scale_.toDevice(Rect{origin_.x + local.left, origin_.y + local.top, local.width, local.height});
}

void TCanvas::fillDevice(Rect d, std::uint32_t rgb) {
    const Rect area = clip_.intersection(d);
    for (int y = area.top; y < area.bottom(); ++y) std::fill_n(&surface_->at(area.left, y), area.width, rgb);
}

void TCanvas::FillRect(Rect r, TColor color) { fillDevice(device(r), toRgb(color)); }

void TCanvas::HLine(int x, int y, int length, TColor color) { FillRect({x, y, length, 1}, color); }
void TCanvas::VLine(int x, int y, int length, TColor color) { FillRect({x, y, 1, length}, color); }
void TCanvas::Pixel(int x, int y, TColor color) { FillRect({x, y, 1, 1}, color); }

// The squares are counted from the canvas origin, so a pattern continues
// across the controls that paint it. Each device column's parity is worked
// out once, not for every row: a slider's track is painted anew whenever its
// thumb moves.
void TCanvas::Checker(Rect r, TColor even, TColor odd) {
    const std::uint32_t colours[2] = {toRgb(even), toRgb(odd)};
    const int side = scale_.edgePixels();
    const Point zero = scale_.toDevice(origin_);
    const Rect area = clip_.intersection(device(r));
    if (area.empty()) return;
    auto parity = [side](int d) { return ((d + side * 4096) / side) & 1; };   // the offset keeps it positive
    columns_.resize(static_cast<std::size_t>(area.width));
    for (int x = area.left; x < area.right(); ++x)
        columns_[static_cast<std::size_t>(x - area.left)] = parity(x - zero.x);
    for (int y = area.top; y < area.bottom(); ++y) {
        const int rowParity = parity(y - zero.y);
        std::uint32_t* row = &surface_->at(area.left, y);
        for (std::size_t i = 0; i < columns_.size(); ++i) row[i] = colours[rowParity ^ columns_[i]];
    }
}

void TCanvas::FrameRect(Rect r, TColor color) {
    const Rect d = device(r);
    if (d.empty()) return;
    const int t = scale_.edgePixels();
    const std::uint32_t rgb = toRgb(color);
    fillDevice({d.left, d.top, d.width, t}, rgb);
    fillDevice({d.left, d.bottom() - t, d.width, t}, rgb);
    fillDevice({d.left, d.top, t, d.height}, rgb);
    fillDevice({d.right() - t, d.top, t, d.height}, rgb);
}

// The top and left edges stop short of the far corners, which belong to the
// bottom and right edges.
void TCanvas::Frame3D(Rect& r, TColor topLeft, TColor bottomRight, int width) {
    Rect d = device(r);
    const int t = scale_.edgePixels();
    const std::uint32_t light = toRgb(topLeft);
    const std::uint32_t dark = toRgb(bottomRight);
    for (int i = 0; i < width && !r.empty(); ++i) {
        fillDevice({d.left, d.top, d.width - t, t}, light);
        fillDevice({d.left, d.top, t, d.height - t}, light);
        fillDevice({d.left, d.bottom() - t, d.width, t}, dark);
        fillDevice({d.right() - t, d.top, t, d.height}, dark);
        d = {d.left + t, d.top + t, d.width - 2 * t, d.height - 2 * t};
        r = {r.left + 1, r.top + 1, r.width - 2, r.height - 2};
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap, bool transparent) {
    if (bitmap.Empty()) return;
    const std::uint32_t key = bitmap.rgb(0, bitmap.Height() - 1);
    for (int by = 0; by < bitmap.Height(); ++by) {
        for (int bx = 0; bx < bitmap.Width(); ++bx) {
            const std::uint32_t rgb = bitmap.rgb(bx, by);
            if (!bitmap.opaque(bx, by) || (transparent && rgb == key)) continue;
            fillDevice(device({x + bx, y + by, 1, 1}), rgb);
        }
    }
}

// Every device pixel takes the picture pixel of the unit it lies in. The
// bitmap column of each device column is worked out once, not for every row,
// and an opaque picture's row is drawn once and copied to the device rows
// below that show the same bitmap row: the magnifier is stretched anew at
// every sampling tick, 20 device rows a bitmap row at a scale of 2.
void TCanvas::StretchDraw(Rect r, const TBitmap& bitmap) {
    if (bitmap.Empty() || r.empty()) return;
    const Rect area = clip_.intersection(device(r));
    if (area.empty()) return;
    const Point unitZero{origin_.x + r.left, origin_.y + r.top};
    columns_.resize(static_cast<std::size_t>(area.width));
    for (int x = area.left; x < area.right(); ++x)
        columns_[static_cast<std::size_t>(x - area.left)] = (scale_.toUnits(x) - unitZero.x) * bitmap.Width() / r.width;
    const std::uint32_t* drawn = nullptr;   // the last row drawn from the picture
    int drawnBy = -1;
    for (int y = area.top; y < area.bottom(); ++y) {
        const int by = (scale_.toUnits(y) - unitZero.y) * bitmap.Height() / r.height;
        std::uint32_t* row = &surface_->at(area.left, y);
        if (by == drawnBy) {
            std::copy_n(drawn, columns_.size(), row);
            continue;
        }
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (bitmap.opaque(columns_[i], by)) row[i] = bitmap.rgb(columns_[i], by);
        if (!bitmap.hasMask()) {
            drawn = row;
            drawnBy = by;
        }
    }
}

void TCanvas::CopyPixels(int x, int y, int w, int h, const std::uint32_t* pixels) {
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            fillDevice(device({x + px, y + py, 1, 1}), pixels[static_cast<std::size_t>(py) * w + px]);
}

namespace {

platform::FontSpec deviceFont(const Scale& scale, const TFont& font) {
    platform::FontSpec spec = font.spec();
    spec.heightPx = scale.pixelsOf(spec.heightPx);
    return spec;
}

}  // namespace

platform::TextMetrics MeasureText(const Scale& scale, const TFont& font, const std::string& text) {
    const platform::TextMetrics m = OS().measureText(deviceFont(scale, font), text);
    return {scale.unitsCovering(m.width), scale.unitsCovering(m.ascent), scale.unitsCovering(m.height)};
}

void TCanvas::TextOut(int x, int y, const std::string& text, const TFont& font) {
    OS().drawText(*surface_, clip_, scale_.toDevice(Point{origin_.x + x, origin_.y + y}), deviceFont(scale_, font),
                  text, toRgb(font.Color));
}

int TCanvas::TextWidth(const std::string& text, const TFont& font) const {
    return MeasureText(scale_, font, text).width;
}

int TCanvas::TextHeight(const TFont& font) const { return MeasureText(scale_, font, "Ag").height; }

}  // namespace vcl
