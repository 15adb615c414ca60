// GDI objects: stock objects, system colours and their brushes, created brushes, pens and fonts.
#include <cstring>
#include <set>
#include <string>

#include "gdi/dc.h"

namespace platform::gdi {
namespace {

enum class Kind { Brush, Pen, Font };
// Every GDI object has all three members; kind says which one the handle stands for, and stock
// ones are never freed.
struct Object {
    Kind kind;
    Brush brush;
    Pen pen;
    Font font;
    bool stock = false;
};

// The registry of live objects: Find accepts a handle only if it is in here, so deleted or foreign
// handles give null.
std::set<Object*>& Objects() {
    static std::set<Object*> objects;
    return objects;
}

Object* Find(const void* handle) {
    auto* o = static_cast<Object*>(const_cast<void*>(handle));
    return Objects().count(o) ? o : nullptr;
}

// The classic Windows scheme.
constexpr COLORREF kSysColors[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
    RGB(212, 208, 200)};
constexpr int kSysColorCount = static_cast<int>(sizeof(kSysColors) / sizeof(kSysColors[0]));

Object* NewObject(Kind kind, bool stock) {
    auto* o = new Object{kind, {}, {}, {}, stock};
    Objects().insert(o);
    return o;
}

Object* Stock(int index) {
    // Each stock object is made on first request and then cached, so GetStockObject returns the
    // same handle every time.
    static Object* stock[DEFAULT_GUI_FONT + 1] = {};
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    if (stock[index]) return stock[index];
    Object* o = nullptr;
    switch (index) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH: {
        static const COLORREF colors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), 0};
        o = NewObject(Kind::Brush, true);
        // The stock brush indexes run from WHITE_BRUSH to BLACK_BRUSH in this table's order, so
        // the index picks its colour directly.
        o->brush.color = colors[index];
        break;
    }
    case NULL_BRUSH:
        o = NewObject(Kind::Brush, true);
        o->brush.hollow = true;
        break;
    case WHITE_PEN: case BLACK_PEN: case NULL_PEN:
        o = NewObject(Kind::Pen, true);
        o->pen.color = index == WHITE_PEN ? RGB(255, 255, 255) : 0;
        if (index == NULL_PEN) o->pen.style = PS_NULL;
        break;
    case SYSTEM_FONT: case DEFAULT_GUI_FONT:
        o = NewObject(Kind::Font, true);
        break;
    default:
        // Stock indexes without a case here give null.
        return nullptr;
    }
    return stock[index] = o;
}

}  // namespace

Brush* BrushOf(HBRUSH handle) {
    auto value = reinterpret_cast<uintptr_t>(handle);
    // Small values are system-colour brushes, whose handle is the colour index plus 1, as
    // GetSysColorBrush makes them; for example, handle 6 gives colour index 5.
    if (value >= 1 && value <= static_cast<uintptr_t>(kSysColorCount)) {
        static Brush sysBrushes[kSysColorCount];
        sysBrushes[value - 1].color = kSysColors[value - 1];
        return &sysBrushes[value - 1];
    }
    Object* o = Find(handle);
    return o && o->kind == Kind::Brush ? &o->brush : nullptr;
}

Pen* PenOf(HPEN handle) {
    Object* o = Find(handle);
    return o && o->kind == Kind::Pen ? &o->pen : nullptr;
}

Font* FontOf(HFONT handle) {
    Object* o = Find(handle);
    // Stock fonts give null, so FaceFor falls back to the default face and size for them.
    return o && o->kind == Kind::Font && !o->stock ? &o->font : nullptr;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// Out-of-range indexes give black (0).
DWORD GetSysColor(int index) { return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) {
    // The +1 keeps colour index 0 from becoming a null handle.
    return index >= 0 && index < kSysColorCount ? reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1)) : nullptr;
}

HGDIOBJ GetStockObject(int index) { return Stock(index); }

HBRUSH CreateSolidBrush(COLORREF color) {
    Object* o = NewObject(Kind::Brush, false);
    o->brush.color = color & 0xFFFFFF;
    return reinterpret_cast<HBRUSH>(o);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    Object* o = NewObject(Kind::Pen, false);
    // Widths below 1 become 1.
    o->pen = Pen{style, width < 1 ? 1 : width, color & 0xFFFFFF};
    return reinterpret_cast<HPEN>(o);
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  LPCSTR faceName) {
    Object* o = NewObject(Kind::Font, false);
    // Only the height, weight, italic flag and face are kept; the width, escapement and the rest
    // are ignored, and a null face becomes empty, which selects the default family.
    o->font = Font{height, weight, italic != 0, faceName ? faceName : ""};
    return reinterpret_cast<HFONT>(o);
}

HFONT CreateFontIndirectA(const LOGFONTA* f) {
    if (!f) return nullptr;
    // lfFaceName need not be NUL-terminated when it is full, so its length is bounded by
    // LF_FACESIZE.
    std::string face(f->lfFaceName, strnlen(f->lfFaceName, LF_FACESIZE));
    return CreateFontA(f->lfHeight, f->lfWidth, 0, 0, f->lfWeight, f->lfItalic, 0, 0, 0, 0, 0, 0, 0, face.c_str());
}

BOOL DeleteObject(HGDIOBJ handle) {
    Object* o = Find(handle);
    if (!o) return FALSE;
    // Deleting a stock object reports success but keeps it, so the shared handle stays valid.
    if (o->stock) return TRUE;  // stock objects are never deleted
    Objects().erase(o);
    delete o;
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DC* dc = FromHandle(handle);
    Object* o = Find(object);
    // Only registered objects can be selected; the previous handle of the same kind is returned,
    // which for a fresh DC is the stock default NewDC set.
    if (!dc || !o) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (o->kind) {
    case Kind::Brush: previous = dc->brush; dc->brush = static_cast<HBRUSH>(object); break;
    case Kind::Pen: previous = dc->pen; dc->pen = static_cast<HPEN>(object); break;
    case Kind::Font: previous = dc->font; dc->font = static_cast<HFONT>(object); break;
    }
    return previous;
}
