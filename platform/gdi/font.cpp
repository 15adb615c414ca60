/*
 * Turns a DC's selected font into a FreeType face at a pixel size and renders glyphs from it.
 * Fontconfig picks the file for a family, weight and slant. FaceFor opens that file and caches the
 * sized face per family, bold, italic and height, caching failures too. GlyphOf renders each byte
 * once and keeps its bitmap in the face. Nothing is ever erased from these caches, so the face
 * pointers and glyph references handed out stay valid for the rest of the process.
 */
#include "gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace platform::gdi {

// One face at one pixel size, with its metrics and the glyphs rendered so far, keyed by byte.
struct SizedFace {
    FT_Face face = nullptr;
    FaceMetrics metrics;
    std::map<unsigned char, Glyph> glyphs;
};

namespace {

constexpr int kDefaultPixelSize = 13;  // the size of the classic dialog font at 96 dpi

FT_Library Library() {
    // Initialised once; if FreeType fails to start, the library stays null and every later FaceFor
    // miss gives null.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) std::fprintf(stderr, "oceliva: FreeType cannot start\n");
        return l;
    }();
    return library;
}

// The file fontconfig picks for a family ("Tahoma" and "MS Shell Dlg" resolve to what is installed).
std::string FindFile(const std::string& family, bool bold, bool italic) {
    // Results are cached per family, bold and italic, empty ones included, so fontconfig is asked,
    // and a miss reported, only once per key.
    static std::map<std::tuple<std::string, bool, bool>, std::string> found;
    auto key = std::make_tuple(family, bold, italic);
    if (auto it = found.find(key); it != found.end()) return it->second;
    std::string file;
    // Never finished: other libraries in the process (the text of Wayland's window decorations)
    // may hold fontconfig's caches to the end, and finishing it under them aborts the exit.
    static const bool started = FcInit();
    if (started) {
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        // Adding DejaVu Sans after the requested family gives the match a fallback when that
        // family is unknown.
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
        FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult result;
        if (FcPattern* m = FcFontMatch(nullptr, p, &result)) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(m, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(m);
        }
        FcPatternDestroy(p);
    }
    if (file.empty()) std::fprintf(stderr, "oceliva: no font file for \"%s\"\n", family.c_str());
    return found[key] = file;
}

}  // namespace

SizedFace* FaceFor(const DC* dc) {
    const Font* font = dc ? FontOf(dc->font) : nullptr;
    std::string family = font && !font->face.empty() ? font->face : "DejaVu Sans";
    // Weights of 600 and above count as bold.
    bool bold = font && font->weight >= 600, italic = font && font->italic;
    int height = font ? font->height : 0;
    static std::map<std::tuple<std::string, bool, bool, int>, std::unique_ptr<SizedFace>> faces;
    auto key = std::make_tuple(family, bold, italic, height);
    if (auto it = faces.find(key); it != faces.end()) return it->second.get();

    std::string file = FindFile(family, bold, italic);
    FT_Face face = nullptr;
    if (file.empty() || !Library() || FT_New_Face(Library(), file.c_str(), 0, &face) != 0) {
        // A failure is cached as null, so later calls for the same font fail without retrying.
        faces[key] = nullptr;
        return nullptr;
    }
    // Negative heights are character (em) heights, positive ones cell heights, as in LOGFONT.
    int em = kDefaultPixelSize;
    if (height < 0) em = -height;
    // A cell height is scaled to an em size; for example, height 20 with 2048 units per em and an
    // ascender minus descender of 2560 gives em 16.
    if (height > 0) em = std::max(1, static_cast<int>(height * face->units_per_EM / (face->ascender - face->descender)));
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    auto sized = std::make_unique<SizedFace>();
    sized->face = face;
    // The metrics are 26.6 fixed point; adding 63 before the shift rounds up, so 833 (just over 13
    // pixels) gives 14.
    sized->metrics.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    sized->metrics.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    // The average character width is taken as the advance of 'x'.
    sized->metrics.averageWidth = GlyphOf(sized.get(), 'x').advance;
    return (faces[key] = std::move(sized)).get();
}

const FaceMetrics& MetricsOf(SizedFace* face) { return face->metrics; }

const Glyph& GlyphOf(SizedFace* face, unsigned char c) {
    auto it = face->glyphs.find(c);
    if (it != face->glyphs.end()) return it->second;
    // The entry is made before loading, so a byte FreeType cannot load stays cached as an empty
    // glyph with advance 0.
    Glyph& g = face->glyphs[c];
    // ANSI text: bytes are Latin-1 code points.
    if (FT_Load_Char(face->face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return g;
    FT_GlyphSlot slot = face->face->glyph;
    // Adding 32 before the shift rounds the 26.6 advance to the nearest pixel.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.height = static_cast<int>(slot->bitmap.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[static_cast<size_t>(y) * g.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    return g;
}

int TextWidth(SizedFace* face, std::string_view text) {
    int w = 0;
    for (unsigned char c : text) w += GlyphOf(face, c).advance;
    return w;
}

}  // namespace platform::gdi
