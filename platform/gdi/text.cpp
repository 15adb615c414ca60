// Text output: DrawTextA's layout (word breaks, alignment, prefixes) and glyph rendering.
#include <algorithm>
#include <cstring>
#include <string>

#include "gdi/draw.h"
#include "gdi/font.h"

namespace platform::gdi {
namespace {

// One laid-out line: its text after prefix removal and tab expansion, and its width in pixels.
struct Line {
    std::string text;
    int underline = -1;  // index of the '&'-marked character, -1 for none
    int width = 0;
};

// Removes the '&' prefixes ("&&" is a literal '&'); `marked` gets the index of the marked character.
std::string StripPrefixes(std::string_view text, int* marked) {
    std::string out;
    *marked = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '&' at the very end has no character to mark and stays literal; for example, "&File"
        // gives "File" marked at 0, and "A&&B" gives "A&B" unmarked.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // Only the first marked character counts.
            if (text[i] != '&' && *marked < 0) *marked = static_cast<int>(out.size());
        }
        out += text[i];
    }
    return out;
}

std::vector<Line> Layout(SizedFace* face, std::string_view text, int width, UINT format) {
    std::vector<Line> lines;
    std::vector<std::string_view> paragraphs;
    // Single-line text stays one paragraph, newlines and all; otherwise it splits at each '\n',
    // and a trailing '\r' is dropped.
    if (format & DT_SINGLELINE) {
        paragraphs.push_back(text);
    } else {
        size_t start = 0;
        // Running up to and including text.size() emits the last paragraph, so text ending in '\n'
        // yields a trailing empty line.
        for (size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == '\n') {
                std::string_view p = text.substr(start, i - start);
                if (!p.empty() && p.back() == '\r') p.remove_suffix(1);
                paragraphs.push_back(p);
                start = i + 1;
            }
    }
    for (std::string_view raw : paragraphs) {
        int marked = -1;
        std::string p = (format & DT_NOPREFIX) ? std::string(raw) : StripPrefixes(raw, &marked);
        if (format & DT_EXPANDTABS) {
            std::string expanded;
            // Tabs pad to the next multiple of 8 characters; for example, "ab\tc" becomes "ab",
            // six spaces and "c".
            for (char c : p) expanded += c == '\t' ? std::string(8 - expanded.size() % 8, ' ') : std::string(1, c);
            p = expanded;
        }
        size_t begin = 0;
        // The do-while gives an empty paragraph one empty line, so blank lines still take up
        // height.
        do {
            size_t end = p.size();
            // Breaking is tried only when the rest of the paragraph is wider than the box.
            if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && TextWidth(face, std::string_view(p).substr(begin)) > width) {
                // The longest run of whole words that fits; a word wider than the box stands alone.
                size_t fit = std::string::npos;
                for (size_t i = begin; i < p.size(); ++i)
                    if (p[i] == ' ') {
                        // Scans the spaces left to right, stops at the first one whose prefix no
                        // longer fits, and keeps the last one that did.
                        if (TextWidth(face, std::string_view(p).substr(begin, i - begin)) > width) break;
                        fit = i;
                    }
                if (fit == std::string::npos) {
                    // When not even the first word fits, the line runs to the next space or to the
                    // paragraph's end, overflowing the box.
                    fit = p.find(' ', begin);
                    if (fit == std::string::npos) fit = p.size();
                }
                end = fit;
            }
            Line line;
            line.text = p.substr(begin, end - begin);
            // The mark is carried into the line that holds it, as an index within that line.
            if (marked >= static_cast<int>(begin) && marked < static_cast<int>(end)) line.underline = marked - static_cast<int>(begin);
            line.width = TextWidth(face, line.text);
            lines.push_back(line);
            begin = end;
            while (begin < p.size() && p[begin] == ' ') ++begin;  // the break swallows its blanks
        } while (begin < p.size());
    }
    return lines;
}

void BlendGlyph(DC* dc, const Glyph& g, int x, int y, const RECT& limit) {
    Canvas& c = *dc->canvas;
    COLORREF t = dc->textColor;
    for (const RECT& clip : dc->clip) {
        // Each pixel must lie inside a clip piece, inside limit and inside the glyph's bitmap.
        RECT area = Intersection(Intersection(clip, limit), RECT{x, y, x + g.width, y + g.height});
        for (int py = area.top; py < area.bottom; ++py)
            for (int px = area.left; px < area.right; ++px) {
                unsigned a = g.coverage[static_cast<size_t>(py - y) * g.width + (px - x)];
                if (!a) continue;
                uint32_t& d = c.pixels[static_cast<size_t>(py) * c.width + px];
                uint32_t out = 0;
                for (int s = 0; s < 24; s += 8) {
                    unsigned dv = (d >> s) & 0xFF, tv = (t >> s) & 0xFF;
                    // Blends each colour channel by coverage, with rounding; for example, coverage
                    // 128 of white text over black gives (0 + 255*128 + 127)/255 = 128. The top
                    // byte comes out zero.
                    out |= ((dv * (255 - a) + tv * a + 127) / 255) << s;
                }
                d = out;
            }
        if (!Empty(area)) c.dirty = true;
    }
}

// Draws one line with its top-left at logical (x, y); `limit` is in canvas pixels.
void DrawLine(DC* dc, SizedFace* face, const Line& line, int x, int y, const RECT& limit) {
    const FaceMetrics& m = MetricsOf(face);
    if (dc->bkMode == OPAQUE) {
        // PaintRect clips only to dc->clip, so the clip is narrowed to limit for the background
        // and restored afterwards.
        Region saved = dc->clip;
        IntersectWith(dc->clip, limit);
        // The background covers the line's advance width and the full face height.
        PaintRect(dc, RECT{x, y, x + line.width, y + m.Height()}, dc->bkColor, R2_COPYPEN);
        dc->clip = saved;
    }
    // The pen position and the baseline are in canvas pixels, the space BlendGlyph and limit use.
    int penX = x + dc->origin.x, baseline = y + dc->origin.y + m.ascent;
    for (size_t i = 0; i < line.text.size(); ++i) {
        const Glyph& g = GlyphOf(face, static_cast<unsigned char>(line.text[i]));
        BlendGlyph(dc, g, penX + g.left, baseline - g.top, limit);
        if (static_cast<int>(i) == line.underline) {
            Region saved = dc->clip;
            IntersectWith(dc->clip, limit);
            // The underline is one pixel tall, one row below the baseline and one advance wide,
            // converted back to logical coordinates for PaintRect.
            PaintRect(dc, RECT{penX - dc->origin.x, baseline + 1 - dc->origin.y, penX + g.advance - dc->origin.x, baseline + 2 - dc->origin.y},
                      dc->textColor, R2_COPYPEN);
            dc->clip = saved;
        }
        penX += g.advance;
    }
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

int DrawTextA(HDC handle, LPCSTR text, int length, LPRECT rect, UINT format) {
    DC* dc = FromHandle(handle);
    if (!dc || !text || !rect) return 0;
    SizedFace* face = FaceFor(dc);
    if (!face) return 0;
    // A negative length means the text runs to its NUL.
    std::string_view s(text, length < 0 ? strlen(text) : static_cast<size_t>(length));
    std::vector<Line> lines = Layout(face, s, rect->right - rect->left, format);
    const int lineHeight = MetricsOf(face).Height();
    const int height = lineHeight * static_cast<int>(lines.size());
    // DT_CALCRECT only measures: the rectangle is set to the widest line and the total height, and
    // nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    if (dc->screen) return height;  // text is never drawn over other programs' windows
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        // Vertical placement applies only to single-line text; DT_BOTTOM wins over DT_VCENTER when
        // both are set.
        if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
    }
    // DT_NOCLIP swaps the box for a very large limit, so only the DC's clip applies.
    RECT limit = (format & DT_NOCLIP) ? RECT{-0x4000000, -0x4000000, 0x4000000, 0x4000000}
                                      : RECT{rect->left + dc->origin.x, rect->top + dc->origin.y, rect->right + dc->origin.x,
                                             rect->bottom + dc->origin.y};
    for (const Line& l : lines) {
        int x = rect->left;
        // For example, a 100-pixel box and a 40-pixel line centre at left + 30; DT_RIGHT is
        // checked last, so it wins over DT_CENTER.
        if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - l.width) / 2;
        if (format & DT_RIGHT) x = rect->right - l.width;
        DrawLine(dc, face, l, x, y, limit);
        y += lineHeight;
    }
    // Returns the total height even when the lines overflow the box.
    return height;
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
    DC* dc = FromHandle(handle);
    if (!dc || !text || dc->screen) return FALSE;
    SizedFace* face = FaceFor(dc);
    if (!face) return FALSE;
    Line line;
    line.text.assign(text, length < 0 ? strlen(text) : static_cast<size_t>(length));
    line.width = TextWidth(face, line.text);
    // TextOutA has no box, so only the DC's clip limits it; the whole string is one line, with no
    // prefix or tab handling.
    DrawLine(dc, face, line, x, y, RECT{-0x4000000, -0x4000000, 0x4000000, 0x4000000});
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, SIZE* size) {
    DC* dc = FromHandle(handle);
    SizedFace* face = dc ? FaceFor(dc) : nullptr;
    if (!face || !text || !size) return FALSE;
    size->cx = TextWidth(face, std::string_view(text, length < 0 ? strlen(text) : static_cast<size_t>(length)));
    size->cy = MetricsOf(face).Height();
    return TRUE;
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* tm) {
    DC* dc = FromHandle(handle);
    SizedFace* face = dc ? FaceFor(dc) : nullptr;
    if (!face || !tm) return FALSE;
    const FaceMetrics& m = MetricsOf(face);
    *tm = TEXTMETRICA{};
    tm->tmHeight = m.Height();
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmAveCharWidth = m.averageWidth;
    // The maximum character width is taken as twice the average.
    tm->tmMaxCharWidth = m.averageWidth * 2;
    // The weight is reported as FW_NORMAL even for a bold face.
    tm->tmWeight = FW_NORMAL;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    return TRUE;
}
