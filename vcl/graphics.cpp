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

}  // namespace

platform::FontSpec TFont::spec() const { return {Name, Height < 0 ? -Height : Height, Bold}; }

TColor ColorToRGB(TColor color) {
    if (!colour::isSystemColor(color)) return color;   // painting resolves often: skip the lookup
    return colour::ColorToRGB(color, [](int index) { return OS().systemColor(index); });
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
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(surface_, Point{0, 0}, Rect{0, 0, Width(), Height()});
    return *canvas_;
}

// ---- TCanvas

TCanvas::TCanvas(platform::Surface& surface, Point origin, Rect clip)
    : surface_(&surface), origin_(origin), clip_(clip.intersection({0, 0, surface.width, surface.height})) {}

TCanvas TCanvas::forChild(Rect childBounds) const {
    const Rect inSurface{origin_.x + childBounds.left, origin_.y + childBounds.top, childBounds.width,
                         childBounds.height};
    TCanvas child(*surface_, {inSurface.left, inSurface.top}, clip_.intersection(inSurface));
    return child;
}

Rect TCanvas::clipInLocal() const {
    return {clip_.left - origin_.x, clip_.top - origin_.y, clip_.width, clip_.height};
}

void TCanvas::put(int x, int y, std::uint32_t rgb) {
    const int sx = origin_.x + x;
    const int sy = origin_.y + y;
    if (clip_.contains({sx, sy})) surface_->at(sx, sy) = rgb;
}

void TCanvas::FillRect(Rect r, TColor color) {
    const Rect area = clip_.intersection({origin_.x + r.left, origin_.y + r.top, r.width, r.height});
    const std::uint32_t rgb = toRgb(color);
    for (int y = area.top; y < area.bottom(); ++y)
        std::fill_n(&surface_->at(area.left, y), area.width, rgb);
}

void TCanvas::HLine(int x, int y, int length, TColor color) { FillRect({x, y, length, 1}, color); }
void TCanvas::VLine(int x, int y, int length, TColor color) { FillRect({x, y, 1, length}, color); }
void TCanvas::Pixel(int x, int y, TColor color) { put(x, y, toRgb(color)); }

void TCanvas::Checker(Rect r, TColor even, TColor odd) {
    const std::uint32_t colours[2] = {toRgb(even), toRgb(odd)};
    for (int y = r.top; y < r.bottom(); ++y)
        for (int x = r.left; x < r.right(); ++x) put(x, y, colours[(x + y) & 1]);
}

void TCanvas::FrameRect(Rect r, TColor color) {
    if (r.empty()) return;
    HLine(r.left, r.top, r.width, color);
    HLine(r.left, r.bottom() - 1, r.width, color);
    VLine(r.left, r.top, r.height, color);
    VLine(r.right() - 1, r.top, r.height, color);
}

void TCanvas::Frame3D(Rect& r, TColor topLeft, TColor bottomRight, int width) {
    for (int i = 0; i < width && !r.empty(); ++i) {
        HLine(r.left, r.top, r.width - 1, topLeft);
        VLine(r.left, r.top, r.height - 1, topLeft);
        HLine(r.left, r.bottom() - 1, r.width, bottomRight);
        VLine(r.right() - 1, r.top, r.height, bottomRight);
        r = {r.left + 1, r.top + 1, r.width - 2, r.height - 2};
    }
}

void TCanvas::Bevel(Rect& r, TBevelCut cut, int width) {
    if (cut == TBevelCut::bvNone) return;
    const bool raised = cut == TBevelCut::bvRaised;
    Frame3D(r, raised ? syscolor::clBtnHighlight : syscolor::clBtnShadow,
            raised ? syscolor::clBtnShadow : syscolor::clBtnHighlight, width);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap, bool transparent) {
    if (bitmap.Empty()) return;
    const std::uint32_t key = bitmap.rgb(0, bitmap.Height() - 1);
    for (int by = 0; by < bitmap.Height(); ++by) {
        for (int bx = 0; bx < bitmap.Width(); ++bx) {
            const std::uint32_t rgb = bitmap.rgb(bx, by);
            if (!bitmap.opaque(bx, by) || (transparent && rgb == key)) continue;
            put(x + bx, y + by, rgb);
        }
    }
}

void TCanvas::StretchDraw(Rect r, const TBitmap& bitmap) {
    if (bitmap.Empty() || r.empty()) return;
    for (int dy = 0; dy < r.height; ++dy) {
        const int by = dy * bitmap.Height() / r.height;
        for (int dx = 0; dx < r.width; ++dx) {
            const int bx = dx * bitmap.Width() / r.width;
            if (bitmap.opaque(bx, by)) put(r.left + dx, r.top + dy, bitmap.rgb(bx, by));
        }
    }
}

void TCanvas::CopyPixels(int x, int y, int w, int h, const std::uint32_t* pixels) {
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) put(x + px, y + py, pixels[static_cast<std::size_t>(py) * w + px]);
}

void TCanvas::TextOut(int x, int y, const std::string& text, const TFont& font) {
    OS().drawText(*surface_, clip_, {origin_.x + x, origin_.y + y}, font.spec(), text, toRgb(font.Color));
}

int TCanvas::TextWidth(const std::string& text, const TFont& font) const {
    return OS().measureText(font.spec(), text).width;
}

int TCanvas::TextHeight(const TFont& font) const { return OS().measureText(font.spec(), "Ag").height; }

}  // namespace vcl
