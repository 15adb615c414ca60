#pragma once
// Covers a window's client area in one colour, so that a check for what a paint draws does not
// pass on what the window already showed.
#include "platform/windows.h"

inline void PaintOver(HWND window, COLORREF colour) {
    HDC dc = GetDC(window);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}
