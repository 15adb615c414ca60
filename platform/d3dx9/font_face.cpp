/*
 * Finds a font file for a family, weight and slant through fontconfig, opens it with FreeType and
 * rasterises single characters into coverage bitmaps. Open takes the FreeType library and
 * fontconfig configuration that SharedLibrary keeps for all live faces, matches a file and loads
 * the face. It then turns the requested height into a whole-pixel em size and derives ascent and
 * descent from that size. Render loads glyphs at the size Open set, so glyphs and line metrics
 * agree.
 */
#include "d3dx9/font_face.h"

#include <cmath>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace platform::d3dx9 {

// FreeType and a fontconfig configuration of our own (the global one is never freed), shared by
// every open face.
struct FontFace::Library {
    FT_Library ft = nullptr;
    FcConfig* config = nullptr;
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
        if (config) FcConfigDestroy(config);
    }
};

namespace {

// The file and face index fontconfig picks for the family, weight and slant: a family that is
// not installed ("Tahoma" here) resolves to the configured substitute, a sans face.
bool Match(FcConfig* config, const std::string& family, unsigned weight, bool italic, std::string& file,
           int& index) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // A second, lower-priority family, so the match leans to a sans face when the first family is
    // absent.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // Weight 0 is taken as 400, and FcWeightFromOpenType maps the OpenType scale onto
    // fontconfig's.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(weight ? weight : 400)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Substitution has to run on the pattern before FcFontMatch: configuration rules first, then
    // defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    const bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    // The string belongs to the match pattern, so it is copied out before that pattern is
    // destroyed below.
    if (ok) file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

std::shared_ptr<FontFace::Library> FontFace::SharedLibrary() {
    // A weak reference: once every face has closed, the next call builds a fresh library.
    static std::weak_ptr<FontFace::Library> shared;
    if (auto library = shared.lock()) return library;
    auto library = std::make_shared<FontFace::Library>();
    if (FT_Init_FreeType(&library->ft) != 0) return nullptr;
    library->config = FcInitLoadConfigAndFonts();
    if (!library->config) return nullptr;
    // Stored only after both parts succeeded, so a failed call is retried on the next Open.
    shared = library;
    return library;
}

std::unique_ptr<FontFace> FontFace::Open(const std::string& family, int height, unsigned weight, bool italic) {
    std::unique_ptr<FontFace> font(new FontFace);
    font->library_ = SharedLibrary();
    if (!font->library_) return nullptr;
    std::string file;
    int index = 0;
    if (!Match(font->library_->config, family, weight, italic, file, index)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(font->library_->ft, file.c_str(), index, &face) != 0) return nullptr;
    // Kept before the scalable check so the destructor closes the face on that early return.
    font->face_ = face;
    font->file_ = file;
    if (!FT_IS_SCALABLE(face)) return nullptr;

    // Windows measures the cell by the OS/2 table's win ascent and descent when it has one.
    double cellUnits = face->ascender - face->descender;
    double ascentUnits = face->ascender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        cellUnits = os2->usWinAscent + os2->usWinDescent;
        ascentUnits = os2->usWinAscent;
    }
    // For height 20 with 2048 units per em and win ascent 1900 plus descent 500, em is 20 * 2048 /
    // 2400, about 17.07; height -16 gives 16 directly.
    const double em = height < 0 ? -height : height > 0 ? height * face->units_per_EM / cellUnits : 12;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(em < 1 ? 1 : em))) != 0) return nullptr;
    // Scaled by the rounded em that FreeType was set to: 17 / 2048 gives ascent round(15.77) = 16
    // and descent round(4.15) = 4, a line height of 20.
    const double pixelsPerUnit = std::lround(em < 1 ? 1 : em) / double(face->units_per_EM);
    font->ascent_ = static_cast<int>(std::lround(ascentUnits * pixelsPerUnit));
    font->descent_ = static_cast<int>(std::lround((cellUnits - ascentUnits) * pixelsPerUnit));
    return font;
}

FontFace::~FontFace() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

GlyphBitmap FontFace::Render(unsigned char character) const {
    GlyphBitmap glyph;
    auto* face = static_cast<FT_Face>(face_);
    // Windows-1252 matches Latin-1 from 0xa0 on, and ASCII below 0x80.
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // On failure the glyph stays empty, with zero size and zero advance.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    // The advance is 26.6 fixed point; adding 32 rounds to the nearest pixel, so 1000 (15.625 px)
    // becomes 16.
    glyph.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    glyph.coverage.resize(size_t(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[size_t(y) * glyph.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    return glyph;
}

}  // namespace platform::d3dx9
