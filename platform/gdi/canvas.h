#pragma once
// The pixels GDI draws into: one per top-level window, covering its whole window rectangle.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "gdi/region.h"

namespace platform::gdi {

// Fresh pixels come zeroed from calloc, untouched: a large canvas stays on the kernel's zero
// pages, costing no memory, until something draws on it (a window the device alone draws).
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) {}
    T* allocate(size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U>
    void construct(U*) {}  // value-initialised: already zero
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const { return true; }
};

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint32_t, ZeroedAllocator<uint32_t>> pixels;  // top-down, COLORREF layout (0x00BBGGRR)
    bool dirty = false;            // drawn into since it was last shown
    int paints = 0;                // completed GDI paints shown (frame capture counts them)

    // Keeps the top-left content; new pixels are black.
    void Resize(int w, int h);
    void Fill(const RECT& r, COLORREF color);
};

}  // namespace platform::gdi
