// Text for the backends without a system text renderer (X11, headless):
// fontconfig resolves the layout's face names, FreeType rasterises UTF-8 text
// into a form's surface. Faces are loaded once and cached.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace platform {

class FreeTypeText {
public:
    FreeTypeText();
    ~FreeTypeText();
    FreeTypeText(const FreeTypeText&) = delete;
    FreeTypeText& operator=(const FreeTypeText&) = delete;

    TextMetrics measure(const FontSpec& font, const std::string& text);
    // Whether fontconfig's configuration had to be loaded (the font cache could not answer).
    bool loadedFontconfig() const;
    void draw(Surface& surface, Rect clip, Point topLeft, const FontSpec& font,
              const std::string& text, std::uint32_t rgb);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
