/*
 * Shows the host's error text in a box on each saver window. AnimateErrorBox releases any
 * rendering devices, loads the error text once, and places each monitor slot's box on its first
 * call. On later calls it bounces the box inside its bounds and invalidates the old and new
 * rectangles so the window repaints. PaintErrorBox finds the slot that belongs to the painted
 * window, draws that slot's box and fills the rest of its monitor black. The box's position, size
 * and velocity live in the monitor slot, which both methods share.
 */
#include "host/multi_monitor.h"
#include "host/saver_host.h"

namespace {

RECT BoxRect(const MonitorSlot& slot) {
    return RECT{static_cast<LONG>(slot.boxX), static_cast<LONG>(slot.boxY),
                static_cast<LONG>(slot.boxX + slot.boxWidth), static_cast<LONG>(slot.boxY + slot.boxHeight)};
}

// Maps a screen-coordinate rectangle into the window's client coordinates through its two corners.
RECT ScreenRectInClient(HWND window, const RECT& screenRect) {
    POINT topLeft{screenRect.left, screenRect.top};
    POINT bottomRight{screenRect.right, screenRect.bottom};
    ScreenToClient(window, &topLeft);
    ScreenToClient(window, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Turns the velocity around when the next step would leave [low, high].
void Bounce(float position, float size, float step, float low, float high, float* velocity) {
    // Only the edge moving outward is tested: the far edge against high when moving positive, the
    // near edge against low when moving negative. Example: x 1600, width 300, step 30, high 1920
    // and a positive velocity give 1930 > 1920, so the velocity turns negative.
    if ((position + size + step > high && *velocity > 0.0f) || (position + step < low && *velocity < 0.0f))
        *velocity = -*velocity;
}

}  // namespace

void SaverHost::AnimateErrorBox() {
    // Rendering devices are let go while the box is shown.
    if (unitCount != 0) ReleaseAllDevices();

    if (errorBoxLastTick == 0) errorBoxLastTick = timeGetTime();
    const DWORD now = timeGetTime();
    // Unsigned subtraction keeps the interval right across a timeGetTime wrap. On the first call
    // the tick was just set, so dt is 0.
    const float dt = static_cast<float>(static_cast<DWORD>(now - errorBoxLastTick)) * 0.001f;
    errorBoxLastTick = now;

    // Loaded once; later calls reuse the text.
    if (errorText[0] == '\0') GetErrorText(errorCode, errorText, ErrorBox::kTextCapacity);

    for (UINT i = 0; i < monitorCount; ++i) {
        MonitorSlot& slot = monitors[i];
        if (!slot.window) continue;
        // Full screen bounces within the monitor's own area in client coordinates; the other modes
        // use renderRect.
        const RECT bounds = mode == SaverMode::FullScreen ? ScreenRectInClient(slot.window, slot.screenRect) : renderRect;

        // A zero width marks a box not yet placed. Preview fills the whole bounds and never moves.
        // Other modes centre a 300 by 150 box and derive its speed from the bounds: a 1920 by 1080
        // area at 0,0 gives position 810,465 and velocities of 192 and 54 per second.
        if (slot.boxWidth == 0.0f) {
            if (mode == SaverMode::Preview) {
                slot.boxWidth = static_cast<float>(bounds.right - bounds.left);
                slot.boxHeight = static_cast<float>(bounds.bottom - bounds.top);
                slot.boxX = slot.boxY = 0.0f;
                slot.boxVelocityX = slot.boxVelocityY = 0.0f;
                InvalidateRect(slot.window, nullptr, FALSE);
                UpdateWindow(slot.window);
            } else {
                slot.boxWidth = ErrorBox::kWidth;
                slot.boxHeight = ErrorBox::kHeight;
                slot.boxX = static_cast<float>(bounds.right + bounds.left - ErrorBox::kWidth) * 0.5f;
                slot.boxY = static_cast<float>(bounds.bottom + bounds.top - ErrorBox::kHeight) * 0.5f;
                slot.boxVelocityX = static_cast<float>(bounds.right - bounds.left) * ErrorBox::kSpeedXPerWidth;
                slot.boxVelocityY = static_cast<float>(bounds.bottom - bounds.top) * ErrorBox::kSpeedYPerHeight;
            }
            // Placement takes the whole call for that slot; movement starts on the next call.
            continue;
        }
        if (mode == SaverMode::Preview) continue;

        const RECT before = BoxRect(slot);
        Bounce(slot.boxX, slot.boxWidth, dt * slot.boxVelocityX, static_cast<float>(bounds.left),
               static_cast<float>(bounds.right), &slot.boxVelocityX);
        Bounce(slot.boxY, slot.boxHeight, dt * slot.boxVelocityY, static_cast<float>(bounds.top),
               static_cast<float>(bounds.bottom), &slot.boxVelocityY);
        slot.boxX += dt * slot.boxVelocityX;
        slot.boxY += dt * slot.boxVelocityY;
        const RECT after = BoxRect(slot);
        // Positions are compared after truncation to whole pixels, so sub-pixel steps cause no
        // repaint. When the box moves, both rectangles are invalidated so the old spot is cleared
        // and the new one drawn.
        if (after.left != before.left || after.top != before.top) {
            InvalidateRect(slot.window, &before, FALSE);
            InvalidateRect(slot.window, &after, FALSE);
            UpdateWindow(slot.window);
        }
    }
}

void SaverHost::PaintErrorBox(HWND window, HDC dc) {
    // The window's own slot holds its box; test and preview windows live in slot 0 whatever
    // monitor they are on.
    const MonitorSlot* slot = nullptr;
    for (UINT i = 0; i < monitorCount && !slot; ++i)
        if (monitors[i].window == window) slot = &monitors[i];
    if (!slot) {
        HMONITOR monitor = MultiMonitor().monitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        for (UINT i = 0; i < monitorCount && !slot; ++i)
            if (monitors[i].monitor == monitor) slot = &monitors[i];
    }
    if (!slot) return;

    const RECT box = BoxRect(*slot);
    // COLOR_WINDOW + 1 is the system-colour brush form that FillRect accepts.
    FillRect(dc, &box, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    RECT measured = box;
    // A first DT_CALCRECT pass only measures the wrapped height, which is then used to centre the
    // text vertically in the box.
    const int textHeight = DrawTextA(dc, errorText, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    RECT textRect = box;
    textRect.top = (box.top + box.bottom - textHeight) / 2;
    DrawTextA(dc, errorText, -1, &textRect, DT_WORDBREAK | DT_CENTER);

    // The box is clipped out so the black fill of the monitor area leaves it intact.
    ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
    const RECT screen = ScreenRectInClient(window, slot->screenRect);
    FillRect(dc, &screen, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
