#pragma once
// A window class whose procedure records every message, and lets a test react to some.
#include <functional>
#include <string>
#include <vector>

#include "platform/resource_table.h"
#include "platform/windows.h"

struct Recorded {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class Recorder {
public:
    Recorder();
    ~Recorder();
    static Recorder* current;

    HWND Create(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD exStyle = 0);
    // Messages of one kind, or all of them, in order.
    std::vector<Recorded> Of(UINT message) const;
    std::vector<UINT> Messages(HWND window = nullptr) const;
    // The recorded messages of a window, restricted to the ones listed, in order.
    std::vector<UINT> Only(HWND window, std::initializer_list<UINT> keep) const;
    void Clear() { log.clear(); }
    // Runs the queue until nothing waits.
    static void Pump();

    std::vector<Recorded> log;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler;  // true: handled, result set
    static constexpr const char* kClass = "RecorderClass";
};

LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A one-colour square icon image (0xAARRGGBB pixels).
platform::IconImage SquareIconImage(int size, uint32_t argb);
// A top-level window (200x100 at the origin) of a class of its own whose class icon is `icon`.
HWND CreateWithClassIcon(const char* className, HICON icon, DWORD style);
