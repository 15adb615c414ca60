#pragma once
// Small helpers shared by the host's tests: a private registry and reading values back.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/windows.h"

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

// The raw bytes of a value under HKEY_CURRENT_USER, or nothing when it is missing.
inline std::optional<std::vector<BYTE>> ReadValue(const char* keyPath, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    std::vector<BYTE> data(64);
    DWORD size = static_cast<DWORD>(data.size());
    const LONG result = RegQueryValueExA(key, name, nullptr, nullptr, data.data(), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    data.resize(size);
    return data;
}

inline std::optional<DWORD> ReadDwordValue(const char* keyPath, const char* name) {
    auto data = ReadValue(keyPath, name);
    if (!data || data->size() != 4) return std::nullopt;
    return static_cast<DWORD>((*data)[0] | (*data)[1] << 8 | (*data)[2] << 16 | static_cast<DWORD>((*data)[3]) << 24);
}

inline bool KeyExists(const char* keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

inline void WriteDwordValue(HKEY key, const char* name, DWORD value) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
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
