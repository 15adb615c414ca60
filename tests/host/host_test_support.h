#pragma once
// Small helpers shared by the host's tests: a private registry, the queue, rectangles.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing.h"
#include "platform/windows.h"
#include "registry_values.h"

// Points the registry at an empty folder of its own for this test.
inline void UseFreshRegistry() {
    const char* base = std::getenv("OCELIVA_TEST_TMP");
    const std::filesystem::path root = std::filesystem::path(base ? base : "/tmp") / "host-registry";
    static int serial = 0;
    // Tests run in parallel processes: each gets folders of its own.
    const std::filesystem::path folder = root / (std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    platform::testing::SetRegistryDirectory(folder.string());
}

// Takes every waiting message off the queue, WM_QUIT included.
inline void DrainQueue() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// True when a WM_QUIT waits in the queue; empties the queue.
inline bool QuitPosted() {
    MSG message;
    bool quit = false;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) quit = quit || message.message == WM_QUIT;
    return quit;
}

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A function as a module export for the fake modules of the kernel.
template <typename Function>
FARPROC AsExport(Function function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}
