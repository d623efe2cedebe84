// FreeType text for the X11 and headless backends. fontconfig maps a layout's
// face name ("Verdana"), or its generic sans-serif family for the dialogs'
// font, to an installed file; FreeType
// rasterises hinted, anti-aliased glyphs that are blended into the surface.
//
// Quirks handled here:
// - fontconfig start-up parses its whole configuration and is slow, so the
//   files it chose are cached (font_cache.hpp), and the owned FcConfig is
//   made only when the cache cannot answer, never in the constructor. No
//   global fontconfig state is touched (no FcInit/FcFini).
// - Several face names resolve to one file; each file is opened once and
//   shares one glyph cache per pixel size.
// - A font file is opened here, without blocking and only when it is a
//   regular file, and handed to FreeType mapped into memory (as FreeType maps
//   it itself): a cache entry can name anything, a FIFO that an open() would
//   wait on for ever among them.
// - An FT_Face has one active size; switching pixel sizes re-selects it
//   before any glyph or kerning lookup.
// - Glyph bitmaps may come as 1-bit or coloured strikes; all are converted
//   to 8-bit coverage.
// - A bold request that the installed family cannot meet is emboldened
//   synthetically when fontconfig says so.
#include "platform/freetype/text.hpp"

#include "platform/freetype/font_cache.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/regular_file.hpp"

namespace platform {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at pos and moves pos past it. A malformed, truncated,
// overlong or surrogate sequence yields U+FFFD for its lead byte alone, so the
// characters after a broken byte survive.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;

    int continuationBytes = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuationBytes = 1;
        codePoint = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuationBytes = 2;
        codePoint = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuationBytes = 3;
        codePoint = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return kReplacementCharacter;
    }

    std::size_t next = pos;
    for (int i = 0; i < continuationBytes; ++i, ++next) {
        if (next >= text.size()) return kReplacementCharacter;
        const auto byte = static_cast<unsigned char>(text[next]);
        if ((byte & 0xC0u) != 0x80u) return kReplacementCharacter;
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) return kReplacementCharacter;
    pos = next;
    return codePoint;
}

int pixelsCeil(FT_Pos value26dot6) { return static_cast<int>((value26dot6 + 63) >> 6); }

// One rasterised glyph: 8-bit coverage, width * rows, top row first.
struct Glyph {
    int left = 0;   // from the pen to the first column
    int top = 0;    // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    FT_Pos advance = 0;   // 26.6, hinted
    std::vector<std::uint8_t> coverage;
};

struct SizedFace {
    int ascent = 0;
    int lineHeight = 0;
    std::unordered_map<FT_UInt, Glyph> glyphs;
};

struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct ConfigCloser {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternCloser {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternCloser>;

// A font file's bytes, mapped read-only for as long as its face lives.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (bytes_) munmap(bytes_, size_);
    }

    bool map(const std::string& path) {
        const files::RegularFile file(path, files::Links::Follow);
        if (!file || file.status().st_size <= 0 || file.status().st_size > std::numeric_limits<FT_Long>::max())
            return false;
        const auto size = static_cast<std::size_t>(file.status().st_size);
        void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd(), 0);
        if (bytes == MAP_FAILED) return false;
        bytes_ = bytes;
        size_ = size;
        return true;
    }
    const FT_Byte* bytes() const { return static_cast<const FT_Byte*>(bytes_); }
    FT_Long size() const { return static_cast<FT_Long>(size_); }

private:
    void* bytes_ = nullptr;
    std::size_t size_ = 0;
};

struct LoadedFace {
    MappedFile file;   // declared before the face, which reads it until it is done
    std::unique_ptr<FT_FaceRec_, FaceCloser> face;
    bool embolden = false;
    int activePixels = 0;
    std::map<int, SizedFace> sizes;
};

auto keyOf(const FontFile& file) { return std::make_tuple(file.path, file.index, file.embolden); }

// The family fontconfig is asked for: the dialogs' font is the desktop's sans-serif one.
std::string familyOf(const FontSpec& font) { return font.face.empty() ? "sans-serif" : font.face; }

std::optional<FontFile> matchFont(FcConfig* config, const FontSpec& font) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    const std::string familyName = familyOf(font);
    const auto* family = reinterpret_cast<const FcChar8*>(familyName.c_str());
    FcPatternAddString(pattern.get(), FC_FAMILY, family);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Bitmap-only fonts cannot honour an arbitrary pixel size.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    FcChar8* path = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch) {
        return std::nullopt;
    }
    FontFile file{reinterpret_cast<const char*>(path), 0, false};
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &file.index);
    FcBool embolden = FcFalse;
    FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
    file.embolden = embolden == FcTrue;
    return file;
}

// Copies FreeType's bitmap of any pixel mode into 8-bit coverage.
void copyCoverage(FT_Library library, const FT_Bitmap& source, Glyph& glyph) {
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    if (FT_Bitmap_Convert(library, &source, &grey, 1) == 0 && grey.num_grays > 1) {
        glyph.width = static_cast<int>(grey.width);
        glyph.rows = static_cast<int>(grey.rows);
        glyph.coverage.resize(static_cast<std::size_t>(grey.width) * grey.rows);
        const unsigned maxGrey = grey.num_grays - 1u;
        for (unsigned y = 0; y < grey.rows; ++y) {
            const unsigned char* row = grey.buffer + static_cast<std::ptrdiff_t>(y) * grey.pitch;
            for (unsigned x = 0; x < grey.width; ++x) {
                glyph.coverage[y * grey.width + x] =
                    static_cast<std::uint8_t>(row[x] * 255u / maxGrey);
            }
        }
    }
    FT_Bitmap_Done(library, &grey);
}

// The part of the surface that may be written: clip within the surface's own
// pixels. 64-bit so that no clip rectangle can overflow.
struct Area {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

Area writableArea(const Surface& surface, Rect clip) {
    if (surface.width <= 0 || surface.height <= 0) return {};
    const auto rowsPresent = static_cast<std::int64_t>(surface.held() / surface.width);
    return {std::max<std::int64_t>(0, clip.left), std::max<std::int64_t>(0, clip.top),
            std::min<std::int64_t>(surface.width, std::int64_t{clip.left} + clip.width),
            std::min({std::int64_t{surface.height}, rowsPresent,
                      std::int64_t{clip.top} + clip.height})};
}

std::uint32_t blend(std::uint32_t background, std::uint32_t ink, unsigned coverage) {
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned back = (background >> shift) & 0xFFu;
        const unsigned front = (ink >> shift) & 0xFFu;
        const unsigned mixed = (front * coverage + back * (255u - coverage) + 127u) / 255u;
        result |= mixed << shift;
    }
    return result;
}

void blendGlyph(Surface& surface, const Area& area, std::int64_t penX, std::int64_t baseline,
                const Glyph& glyph, std::uint32_t rgb) {
    const std::int64_t left = penX + glyph.left;
    const std::int64_t top = baseline - glyph.top;
    const std::int64_t firstX = std::max(left, area.left);
    const std::int64_t endX = std::min(left + glyph.width, area.right);
    const std::int64_t firstY = std::max(top, area.top);
    const std::int64_t endY = std::min(top + glyph.rows, area.bottom);
    for (std::int64_t y = firstY; y < endY; ++y) {
        for (std::int64_t x = firstX; x < endX; ++x) {
            const auto index = static_cast<std::size_t>((y - top) * glyph.width + (x - left));
            const unsigned coverage = glyph.coverage[index];
            if (coverage == 0) continue;
            std::uint32_t& pixel = surface.at(static_cast<int>(x), static_cast<int>(y));
            pixel = blend(pixel, rgb, coverage);
        }
    }
}

}  // namespace

struct FreeTypeText::Impl {
    // Declared before the faces so that it outlives them.
    std::unique_ptr<FT_LibraryRec_, LibraryCloser> library;
    std::unique_ptr<FcConfig, ConfigCloser> config;
    bool freeTypeStarted = false;
    bool fontconfigStarted = false;
    FontCache cache;
    std::map<std::tuple<std::string, int, bool>, std::unique_ptr<LoadedFace>> facesByFile;
    std::map<std::pair<std::string, bool>, LoadedFace*> facesByName;   // null: no font

    bool startFreeType();
    bool startFontconfig();
    LoadedFace* faceFor(const FontSpec& font);
    LoadedFace* faceFromFontconfig(const FontSpec& font);
    LoadedFace* openFace(const FontFile& file);
    SizedFace* activateSize(LoadedFace& loaded, int pixels);
    const Glyph& glyphFor(LoadedFace& loaded, SizedFace& sized, FT_UInt index);

    // Calls place(glyph, pen) for each character with the pen in 26.6 from the
    // text's origin; returns the advance width in 26.6.
    template <typename Place>
    FT_Pos layOut(LoadedFace& loaded, SizedFace& sized, std::string_view text, Place place);
};

bool FreeTypeText::Impl::startFreeType() {
    if (freeTypeStarted) return library != nullptr;
    freeTypeStarted = true;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) == 0) library.reset(raw);
    return library != nullptr;
}

bool FreeTypeText::Impl::startFontconfig() {
    if (fontconfigStarted) return config != nullptr;
    fontconfigStarted = true;
    config.reset(FcInitLoadConfigAndFonts());
    return config != nullptr;
}

// A cached file that no longer opens is asked of fontconfig again.
LoadedFace* FreeTypeText::Impl::faceFor(const FontSpec& font) {
    const auto name = std::make_pair(familyOf(font), font.bold);
    if (const auto known = facesByName.find(name); known != facesByName.end()) {
        return known->second;
    }
    LoadedFace* loaded = nullptr;
    if (startFreeType()) {
        if (const auto cached = cache.find(name.first, font.bold)) loaded = openFace(*cached);
        if (!loaded) loaded = faceFromFontconfig(font);
    }
    facesByName.emplace(name, loaded);
    return loaded;
}

LoadedFace* FreeTypeText::Impl::faceFromFontconfig(const FontSpec& font) {
    if (!startFontconfig()) return nullptr;
    const std::optional<FontFile> file = matchFont(config.get(), font);
    if (!file) return nullptr;
    LoadedFace* loaded = openFace(*file);
    if (loaded) cache.remember(familyOf(font), font.bold, *file, config.get());
    return loaded;
}

LoadedFace* FreeTypeText::Impl::openFace(const FontFile& file) {
    auto& slot = facesByFile[keyOf(file)];
    if (slot) return slot.get();
    auto loaded = std::make_unique<LoadedFace>();
    FT_Face face = nullptr;
    if (!loaded->file.map(file.path) ||
        FT_New_Memory_Face(library.get(), loaded->file.bytes(), loaded->file.size(), file.index, &face) != 0) {
        facesByFile.erase(keyOf(file));
        return nullptr;
    }
    loaded->face.reset(face);
    loaded->embolden = file.embolden;
    slot = std::move(loaded);
    return slot.get();
}

SizedFace* FreeTypeText::Impl::activateSize(LoadedFace& loaded, int pixels) {
    if (pixels <= 0) return nullptr;
    if (loaded.activePixels != pixels) {
        if (FT_Set_Pixel_Sizes(loaded.face.get(), 0, static_cast<FT_UInt>(pixels)) != 0) {
            loaded.activePixels = 0;
            return nullptr;
        }
        loaded.activePixels = pixels;
    }
    auto [entry, isNew] = loaded.sizes.try_emplace(pixels);
    if (isNew) {
        const FT_Size_Metrics& metrics = loaded.face->size->metrics;
        entry->second.ascent = pixelsCeil(metrics.ascender);
        entry->second.lineHeight = pixelsCeil(metrics.height);
    }
    return &entry->second;
}

const Glyph& FreeTypeText::Impl::glyphFor(LoadedFace& loaded, SizedFace& sized, FT_UInt index) {
    auto [entry, isNew] = sized.glyphs.try_emplace(index);
    Glyph& glyph = entry->second;
    if (!isNew) return glyph;

    // A glyph that fails to load stays empty and is not retried.
    FT_Face face = loaded.face.get();
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return glyph;
    if (loaded.embolden) FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.advance = face->glyph->advance.x;
    copyCoverage(library.get(), face->glyph->bitmap, glyph);
    return glyph;
}

template <typename Place>
FT_Pos FreeTypeText::Impl::layOut(LoadedFace& loaded, SizedFace& sized, std::string_view text,
                                  Place place) {
    FT_Face face = loaded.face.get();
    const bool kerns = FT_HAS_KERNING(face);
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const FT_UInt index = FT_Get_Char_Index(face, nextCodePoint(text, pos));
        if (kerns && previous != 0 && index != 0) {
            FT_Vector kerning{};
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning) == 0) {
                pen += kerning.x;
            }
        }
        const Glyph& glyph = glyphFor(loaded, sized, index);
        place(glyph, pen);
        pen += glyph.advance;
        previous = index;
    }
    return pen;
}

FreeTypeText::FreeTypeText() : impl_(std::make_unique<Impl>()) {}

FreeTypeText::~FreeTypeText() = default;

bool FreeTypeText::loadedFontconfig() const { return impl_->config != nullptr; }

TextMetrics FreeTypeText::measure(const FontSpec& font, const std::string& text) {
    LoadedFace* loaded = impl_->faceFor(font);
    if (!loaded) return {};
    SizedFace* sized = impl_->activateSize(*loaded, font.heightPx);
    if (!sized) return {};
    const FT_Pos advance = impl_->layOut(*loaded, *sized, text, [](const Glyph&, FT_Pos) {});
    return {pixelsCeil(advance), sized->ascent, sized->lineHeight};
}

void FreeTypeText::draw(Surface& surface, Rect clip, Point topLeft, const FontSpec& font,
                        const std::string& text, std::uint32_t rgb) {
    const Area area = writableArea(surface, clip);
    if (area.left >= area.right || area.top >= area.bottom) return;
    LoadedFace* loaded = impl_->faceFor(font);
    if (!loaded) return;
    SizedFace* sized = impl_->activateSize(*loaded, font.heightPx);
    if (!sized) return;

    const std::int64_t baseline = std::int64_t{topLeft.y} + sized->ascent;
    impl_->layOut(*loaded, *sized, text, [&](const Glyph& glyph, FT_Pos pen) {
        // Hinted advances and grid-fitted kerning keep the pen on whole pixels.
        const std::int64_t penX = std::int64_t{topLeft.x} + ((pen + 32) >> 6);
        blendGlyph(surface, area, penX, baseline, glyph, rgb & 0x00FFFFFFu);
    });
}

}  // namespace platform
