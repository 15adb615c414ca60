#pragma once
// A face found by family name through fontconfig, rasterised with FreeType: glyph coverage
// bitmaps and line metrics, in pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::d3dx9 {

struct GlyphBitmap {
    int width = 0, height = 0;  // of the coverage bitmap
    int left = 0, top = 0;      // bitmap origin from the pen position on the baseline (top: upwards)
    int advance = 0;            // pen movement
    std::vector<uint8_t> coverage;
};

class FontFace {
public:
    // `height` as D3DXCreateFont takes it: < 0 the character (em) height in pixels, > 0 the cell
    // height (ascent + descent), 0 a default. Null when no face can be found or loaded.
    static std::unique_ptr<FontFace> Open(const std::string& family, int height, unsigned weight, bool italic);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int LineHeight() const { return ascent_ + descent_; }
    const std::string& File() const { return file_; }

    // The glyph of a Windows-1252 character (bytes 0x80-0x9f are read as Latin-1 controls and
    // drawn as the face's missing glyph).
    GlyphBitmap Render(unsigned char character) const;

private:
    FontFace() = default;
    struct Library;
    static std::shared_ptr<Library> SharedLibrary();  // one for every face; made on first use
    std::shared_ptr<Library> library_;
    void* face_ = nullptr;  // FT_Face
    int ascent_ = 0, descent_ = 0;
    std::string file_;
};

}  // namespace platform::d3dx9
