// Device contexts and their state.
#include "gdi/dc.h"

#include <cstring>
#include <set>

#include "backend/backend.h"
#include "platform/testing/user.h"
#include "platform/winbase.h"

namespace platform::gdi {
namespace {

// When set, CreateDCA fails for "DISPLAY" as if out of memory, so tests can reach the caller's
// failure path.
bool g_failDisplayDC = false;  // test hook

// Every live DC is registered here; FromHandle accepts a handle only if it is in this set, so a
// freed or foreign handle gives null instead of a stale object.
std::set<DC*>& Contexts() {
    static std::set<DC*> contexts;
    return contexts;
}

HDC NewDC(DC* dc) {
    // A new DC starts with the stock white brush, black pen and system font selected, and these
    // are the handles the first SelectObject of each kind returns.
    dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    Contexts().insert(dc);
    return reinterpret_cast<HDC>(dc);
}

// The screen DC's clip is the bounding box of all attached displays: one rectangle, even where the
// displays leave gaps.
RECT DesktopBounds() {
    Region all;
    for (const auto& d : backend::Displays())
        if (d.attached) all.push_back(d.rect);
    return Bounds(all);
}

}  // namespace

HDC CreateCanvasDC(Canvas* canvas, POINT origin, const Region& clip) {
    auto* dc = new DC;
    dc->canvas = canvas;
    dc->origin = origin;
    dc->clip = clip;
    // Clipping to the canvas bounds here is what lets PaintRect index pixels without checking
    // edges.
    IntersectWith(dc->clip, RECT{0, 0, canvas->width, canvas->height});
    return NewDC(dc);
}

HDC CreateScreenDC() {
    auto* dc = new DC;
    dc->screen = true;
    dc->clip = {DesktopBounds()};
    return NewDC(dc);
}

DC* FromHandle(HDC handle) {
    auto* dc = reinterpret_cast<DC*>(handle);
    return Contexts().count(dc) ? dc : nullptr;
}

void FreeDC(HDC handle) {
    if (DC* dc = FromHandle(handle)) {
        Contexts().erase(dc);
        delete dc;
    }
}

}  // namespace platform::gdi

using namespace platform::gdi;

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    // Only the "DISPLAY" driver, matched case-insensitively, is served; any other name or a null
    // one gives no DC.
    if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
    if (g_failDisplayDC) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return CreateScreenDC();
}

void platform::testing::FailCreateDC(bool fail) { g_failDisplayDC = fail; }

BOOL DeleteDC(HDC handle) {
    // Checking first makes a second DeleteDC on the same handle return FALSE rather than free the
    // DC again.
    if (!FromHandle(handle)) return FALSE;
    FreeDC(handle);
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index) {
    if (!FromHandle(handle)) return 0;
    const auto& displays = platform::backend::Displays();
    // HORZRES and VERTRES come from the display marked primary; without one the first display is
    // used, and with no displays 1024x768.
    RECT primary = displays.empty() ? RECT{0, 0, 1024, 768} : displays.front().rect;
    for (const auto& d : displays)
        if (d.primary) primary = d.rect;
    switch (index) {
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case HORZRES: return primary.right - primary.left;
    case VERTRES: return primary.bottom - primary.top;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case VREFRESH: return 60;
    default: return 0;
    }
}

namespace {
// Sets one member of a DC's state and returns what it held (`failed` for a handle that is no DC).
template <typename T>
T Exchange(HDC handle, T DC::*member, T value, T failed) {
    DC* dc = FromHandle(handle);
    if (!dc) return failed;
    T old = dc->*member;
    dc->*member = value;
    return old;
}
}  // namespace

int SetBkMode(HDC handle, int mode) {
    // Modes other than OPAQUE and TRANSPARENT return 0 and leave the DC unchanged.
    return mode == OPAQUE || mode == TRANSPARENT ? Exchange(handle, &DC::bkMode, mode, 0) : 0;
}

int GetBkMode(HDC handle) {
    DC* dc = FromHandle(handle);
    return dc ? dc->bkMode : 0;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    // The colour is stored without its top byte, so the previous colour returned never carries one
    // either.
    return Exchange<COLORREF>(handle, &DC::bkColor, color & 0xFFFFFF, CLR_INVALID);
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
    return Exchange<COLORREF>(handle, &DC::textColor, color & 0xFFFFFF, CLR_INVALID);
}

int SetROP2(HDC handle, int mode) { return mode >= R2_BLACK && mode <= R2_WHITE ? Exchange(handle, &DC::rop2, mode, 0) : 0; }

int GetROP2(HDC handle) {
    DC* dc = FromHandle(handle);
    return dc ? dc->rop2 : 0;
}

// Chosen by piece count, so a rectangle split into two pieces reports COMPLEXREGION.
static int RegionKind(const Region& r) { return r.empty() ? NULLREGION : r.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    DC* dc = FromHandle(handle);
    if (!dc) return ERROR;
    // Logical coordinates become canvas pixels by adding the origin, the space dc->clip is kept
    // in.
    Subtract(dc->clip, RECT{left + dc->origin.x, top + dc->origin.y, right + dc->origin.x, bottom + dc->origin.y});
    return RegionKind(dc->clip);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    DC* dc = FromHandle(handle);
    if (!dc) return ERROR;
    IntersectWith(dc->clip, RECT{left + dc->origin.x, top + dc->origin.y, right + dc->origin.x, bottom + dc->origin.y});
    return RegionKind(dc->clip);
}

int GetClipBox(HDC handle, LPRECT rect) {
    DC* dc = FromHandle(handle);
    if (!dc || !rect) return ERROR;
    RECT b = Bounds(dc->clip);
    *rect = Empty(b) ? RECT{} : RECT{b.left - dc->origin.x, b.top - dc->origin.y, b.right - dc->origin.x, b.bottom - dc->origin.y};
    return RegionKind(dc->clip);
}
