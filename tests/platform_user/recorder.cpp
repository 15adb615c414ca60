/*
 * Records every message that windows of the recorder's classes receive into the current Recorder's
 * log, lets that Recorder's handler answer some of them, and passes the rest to DefWindowProcA.
 * Only one Recorder is current at a time. Its constructor makes itself current and registers the
 * class. Its destructor destroys the windows of that class that remain, drains the queue and
 * clears the pointer. The query methods filter the log by message or by window, and Pump
 * dispatches queued messages until none wait.
 */
#include "recorder.h"

#include <algorithm>

Recorder* Recorder::current = nullptr;

// A message that comes while no Recorder is current is neither logged nor offered to a handler,
// but DefWindowProcA still gets it; a message a handler takes is logged first all the same.
LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder* r = Recorder::current;
    if (r) {
        r->log.push_back({window, message, wParam, lParam});
        LRESULT result = 0;
        if (r->handler && r->handler(window, message, wParam, lParam, &result)) return result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

Recorder::Recorder() {
    current = this;
    WNDCLASSA wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = RecorderProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
}

Recorder::~Recorder() {
    // Locals a test declares after its Recorder are destroyed before it, so a handler capturing
    // them by reference would dangle while the windows below are destroyed.
    handler = nullptr;
    // The search starts over after each destroy, because each DestroyWindow changes which windows
    // FindWindowA can return.
    for (HWND w = FindWindowA(kClass, nullptr); w; w = FindWindowA(kClass, nullptr)) DestroyWindow(w);
    Pump();
    // A quit left for an outer loop this test does not have would end the next test's loops at once.
    MSG m;
    PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    current = nullptr;
}

HWND Recorder::Create(DWORD style, int x, int y, int w, int h, HWND parent, DWORD exStyle) {
    return CreateWindowExA(exStyle, kClass, "Recorder", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

std::vector<Recorded> Recorder::Of(UINT message) const {
    std::vector<Recorded> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [&](const Recorded& r) { return r.message == message; });
    return out;
}

std::vector<UINT> Recorder::Messages(HWND window) const {
    std::vector<UINT> out;
    for (const Recorded& r : log)
        if (!window || r.window == window) out.push_back(r.message);
    return out;
}

std::vector<UINT> Recorder::Only(HWND window, std::initializer_list<UINT> keep) const {
    std::vector<UINT> out;
    for (const Recorded& r : log)
        if ((!window || r.window == window) && std::find(keep.begin(), keep.end(), r.message) != keep.end())
            out.push_back(r.message);
    return out;
}

void Recorder::Pump() {
    MSG m;
    // The guard stops after 10000 messages, so a message that keeps posting itself cannot hang a
    // test.
    for (int guard = 0; guard < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (m.message == WM_QUIT) {
            // The quit is put back and the loop stops, so the caller or an outer loop still sees
            // it.
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

platform::IconImage SquareIconImage(int size, uint32_t argb) {
    platform::IconImage i;
    i.width = i.height = size;
    i.bitCount = 32;
    i.pixels.assign(static_cast<size_t>(size) * size, argb);
    return i;
}

HWND CreateWithClassIcon(const char* className, HICON icon, DWORD style) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.hIcon = icon;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, "Icon", style, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
}
