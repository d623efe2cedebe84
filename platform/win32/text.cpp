// Win32 backend: GDI text measured and drawn into a Surface.
//
// Features: the faces the layout names through CreateFontW, the dialogs' font
// as "MS Sans Serif" (height -heightPx: the em size in pixels, FW_BOLD when
// bold), each created once; text drawn
// over a copy of the surface's pixels in a scratch DIB and copied back, so
// GDI blends antialiased or ClearType edges against the real background.
//
// Quirks: GDI leaves the top byte of 32-bpp pixels undefined, so it is masked
// on the way back. Only the clipped box is copied, so nothing outside the clip
// or the surface is ever touched.
#include "platform/win32/win32_platform.hpp"

#include <algorithm>

#include "platform/win32/unicode.hpp"

namespace platform::win32 {

namespace {

// The font the classic dialogs are set in, which Windows keeps for them.
constexpr wchar_t kDialogFont[] = L"MS Sans Serif";

std::wstring faceOf(const FontSpec& font) { return font.face.empty() ? kDialogFont : toWide(font.face); }

}  // namespace

HFONT Win32Platform::fontFor(const FontSpec& font) {
    for (const auto& [spec, handle] : fonts_)
        if (spec == font) return handle;
    HFONT handle = CreateFontW(-font.heightPx, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, faceOf(font).c_str());
    if (!handle) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace_back(font, handle);
    return handle;
}

TextMetrics Win32Platform::measureText(const FontSpec& font, const std::string& text) {
    if (!textBuffer_.ensureAtLeast({1, 1})) return {};
    HDC dc = textBuffer_.dc();
    SelectObject(dc, fontFor(font));
    const std::wstring wide = toWide(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return {extent.cx, metrics.tmAscent, metrics.tmHeight};
}

void Win32Platform::drawText(Surface& surface, Rect clip, Point topLeft, const FontSpec& font,
                             const std::string& text, std::uint32_t rgb) {
    if (surface.held() < static_cast<std::size_t>(surface.width) * surface.height) return;
    const TextMetrics m = measureText(font, text);
    const Rect area = clip.intersection({0, 0, surface.width, surface.height})
                          .intersection({topLeft.x, topLeft.y, m.width, m.height});
    if (area.empty() || !textBuffer_.ensureAtLeast({area.width, area.height})) return;

    for (int y = 0; y < area.height; ++y) {
        const std::uint32_t* from = &surface.at(area.left, area.top + y);
        std::copy(from, from + area.width, textBuffer_.row(y));
    }
    HDC dc = textBuffer_.dc();
    SelectObject(dc, fontFor(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colorRefOf(rgb & 0x00FFFFFFu));
    const std::wstring wide = toWide(text);
    TextOutW(dc, topLeft.x - area.left, topLeft.y - area.top, wide.c_str(), static_cast<int>(wide.size()));
    GdiFlush();
    for (int y = 0; y < area.height; ++y) {
        const std::uint32_t* from = textBuffer_.row(y);
        std::transform(from, from + area.width, &surface.at(area.left, area.top + y),
                       [](std::uint32_t p) { return p & 0x00FFFFFFu; });
    }
}

}  // namespace platform::win32
