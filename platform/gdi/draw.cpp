// Filling, framing and outlining inside the clip region.
#include "gdi/draw.h"

#include <cstdlib>

namespace platform::gdi {
namespace {

// Combines pen and destination per the R2_ code; every result is 24-bit, and any code not listed,
// R2_COPYPEN included, just writes the pen.
uint32_t Apply(int rop2, uint32_t pen, uint32_t dst) {
    switch (rop2) {
    case R2_BLACK: return 0;
    case R2_WHITE: return 0xFFFFFF;
    case R2_NOP: return dst;
    case R2_NOT: return ~dst & 0xFFFFFF;
    case R2_XORPEN: return (pen ^ dst) & 0xFFFFFF;
    case R2_NOTXORPEN: return ~(pen ^ dst) & 0xFFFFFF;
    default: return pen;
    }
}

}  // namespace

void PaintRect(DC* dc, const RECT& logical, COLORREF color, int rop2) {
    // For example, with origin (10, 20) the logical rectangle (0,0,5,5) lands on canvas pixels
    // (10,20)-(15,25).
    RECT r{logical.left + dc->origin.x, logical.top + dc->origin.y, logical.right + dc->origin.x, logical.bottom + dc->origin.y};
    if (Empty(r)) return;
    if (dc->screen) {
        // On the screen DC only the XOR-like codes leave a mark, each one toggling a strip on or
        // off.
        if (rop2 == R2_NOTXORPEN || rop2 == R2_XORPEN || rop2 == R2_NOT) ToggleScreenStrip(r, color);
        return;  // nothing else can be drawn over other programs' windows
    }
    Canvas& c = *dc->canvas;
    // The clip pieces are disjoint, so each pixel gets the operation once; under an XOR code a
    // second pass would undo it.
    for (const RECT& clip : dc->clip) {
        RECT i = Intersection(r, clip);
        for (int y = i.top; y < i.bottom; ++y) {
            uint32_t* row = c.pixels.data() + static_cast<size_t>(y) * c.width;
            for (int x = i.left; x < i.right; ++x) row[x] = Apply(rop2, color & 0xFFFFFF, row[x]);
        }
        if (!Empty(i)) c.dirty = true;
    }
}

}  // namespace platform::gdi

using namespace platform::gdi;

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DC* dc = FromHandle(handle);
    Brush* b = BrushOf(brush);
    if (!dc || !rect || !b) return 0;
    // A hollow brush draws nothing but still reports success.
    if (!b->hollow) PaintRect(dc, *rect, b->color, R2_COPYPEN);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DC* dc = FromHandle(handle);
    Brush* b = BrushOf(brush);
    if (!dc || !rect || !b) return 0;
    if (b->hollow || Empty(*rect)) return 1;
    const RECT& r = *rect;
    // The top and bottom rows span the full width; the side columns stop short of them, so no
    // pixel is painted twice.
    PaintRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, b->color, R2_COPYPEN);
    PaintRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, b->color, R2_COPYPEN);
    PaintRect(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, b->color, R2_COPYPEN);
    PaintRect(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, b->color, R2_COPYPEN);
    return 1;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    DC* dc = FromHandle(handle);
    if (!dc) return FALSE;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    Pen* pen = PenOf(dc->pen);
    // A null pen, or a pen handle PenOf does not know, gives width 0, so only the interior is
    // filled.
    int w = pen && pen->style != PS_NULL ? pen->width : 0;
    // A wide pen straddles the outline, as on Windows; the figure spans left..right-1.
    int outer = w / 2, inner = w - outer;
    // For example, w=3 on (10,10,20,20) gives outer 1 and inner 2, so the outline box is
    // (9,9,21,21) and the fill spans (12,12,18,18).
    RECT o{left - outer, top - outer, right - 1 + inner, bottom - 1 + inner};
    if (Brush* b = BrushOf(dc->brush); b && !b->hollow)
        PaintRect(dc, RECT{o.left + w, o.top + w, o.right - w, o.bottom - w}, b->color, dc->rop2);
    if (w == 0) return TRUE;
    COLORREF c = pen->color;
    // When the outline would meet itself, the box is painted once whole, so overlapping strips
    // cannot toggle pixels twice under an XOR code.
    if (o.bottom - o.top <= 2 * w || o.right - o.left <= 2 * w) {
        PaintRect(dc, o, c, dc->rop2);
        return TRUE;
    }
    PaintRect(dc, RECT{o.left, o.top, o.right, o.top + w}, c, dc->rop2);
    PaintRect(dc, RECT{o.left, o.bottom - w, o.right, o.bottom}, c, dc->rop2);
    PaintRect(dc, RECT{o.left, o.top + w, o.left + w, o.bottom - w}, c, dc->rop2);
    PaintRect(dc, RECT{o.right - w, o.top + w, o.right, o.bottom - w}, c, dc->rop2);
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    DC* dc = FromHandle(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    DC* dc = FromHandle(handle);
    if (!dc) return FALSE;
    Pen* pen = PenOf(dc->pen);
    if (pen && pen->style != PS_NULL) {
        // Bresenham, the end point excluded.
        int x0 = dc->position.x, y0 = dc->position.y;
        // Bresenham error term over both axes; for example, (0,0) to (3,1) paints (0,0), (1,0) and
        // (2,1), stopping before the end point.
        int dx = std::abs(x - x0), dy = -std::abs(y - y0), sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1, err = dx + dy;
        int w = pen->width, half = w / 2;
        while (x0 != x || y0 != y) {
            // Each step paints a w-by-w square set half a width up and to the left of the point.
            PaintRect(dc, RECT{x0 - half, y0 - half, x0 - half + w, y0 - half + w}, pen->color, dc->rop2);
            int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x0 += sx; }
            if (e2 <= dx) { err += dx; y0 += sy; }
        }
    }
    // The position moves to the end point even when nothing is drawn, as with a null pen.
    dc->position = POINT{x, y};
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    DC* dc = FromHandle(handle);
    if (!dc) return CLR_INVALID;
    PaintRect(dc, RECT{x, y, x + 1, y + 1}, color, R2_COPYPEN);
    // The colour is returned whether or not the pixel fell inside the clip.
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DC* dc = FromHandle(handle);
    if (!dc || !dc->canvas) return CLR_INVALID;
    int cx = x + dc->origin.x, cy = y + dc->origin.y;
    // Reads the canvas directly and ignores the clip; the screen DC has no pixels to read, so it
    // gives CLR_INVALID.
    if (cx < 0 || cy < 0 || cx >= dc->canvas->width || cy >= dc->canvas->height) return CLR_INVALID;
    return dc->canvas->pixels[static_cast<size_t>(cy) * dc->canvas->width + cx];
}
