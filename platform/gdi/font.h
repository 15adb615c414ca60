#pragma once
// FreeType faces found through fontconfig, and glyph metrics for text layout.
#include <string_view>
#include <vector>

#include "gdi/dc.h"

namespace platform::gdi {

struct Glyph {
    int advance = 0, left = 0, top = 0, width = 0, height = 0;
    std::vector<unsigned char> coverage;  // width * height, 0..255
};

struct FaceMetrics {
    int ascent = 0, descent = 0, averageWidth = 0;
    int Height() const { return ascent + descent; }
};

// A face at one pixel size. The default font (nothing selected) is DejaVu Sans.
struct SizedFace;
SizedFace* FaceFor(const DC* dc);  // null when no font file can be found
const FaceMetrics& MetricsOf(SizedFace* face);
const Glyph& GlyphOf(SizedFace* face, unsigned char c);
int TextWidth(SizedFace* face, std::string_view text);

}  // namespace platform::gdi
