#pragma once
// Device contexts: a canvas (or the screen), an origin, a clip region and the selected state.
#include <functional>
#include <string>

#include "gdi/canvas.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace platform::gdi {

struct Brush {
    COLORREF color = 0;
    bool hollow = false;
};
struct Pen {
    int style = PS_SOLID, width = 1;
    COLORREF color = 0;
};
struct Font {
    int height = 0;  // cell height in pixels (negative LOGFONT heights are character heights)
    int weight = FW_NORMAL;
    bool italic = false;
    std::string face;
};

struct DC {
    Canvas* canvas = nullptr;  // null for the screen DC
    POINT origin{};            // canvas position of logical (0,0)
    Region clip;               // in canvas pixels
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0, bkColor = 0xFFFFFF;
    int bkMode = OPAQUE, rop2 = R2_COPYPEN;
    POINT position{};
    bool screen = false;
};

// A DC on a canvas, clipped to `clip` (canvas pixels), logical (0,0) at `origin`.
HDC CreateCanvasDC(Canvas* canvas, POINT origin, const Region& clip);
DC* FromHandle(HDC dc);
void FreeDC(HDC dc);

Brush* BrushOf(HBRUSH brush);  // stock, system-colour ((HBRUSH)(COLOR_x + 1)) or created; null if none
Pen* PenOf(HPEN pen);
Font* FontOf(HFONT font);      // null selects the default font

// The screen DC's outline strips (NOTXOR rectangles), in screen coordinates.
struct ScreenStrip {
    RECT rect;
    COLORREF color;
};
const std::vector<ScreenStrip>& ScreenStrips();
// Every window repainting paints over what was drawn on the screen: the strips go.
void ClearScreenStrips();
// Puts the strips drawn since last time on the screen. Called once the queue has nothing else, so
// an outline that moves again before then is shown where it ended up only.
void ShowScreenStrips();

}  // namespace platform::gdi

namespace platform::gdi {
// A DC on the whole desktop, in screen coordinates; its XOR rectangles become screen strips.
HDC CreateScreenDC();
}  // namespace platform::gdi
