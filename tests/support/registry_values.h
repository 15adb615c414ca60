/*
 * Each reader opens its key read-only, queries it and closes it before checking the result, so
 * every failure, a missing key included, comes back as nothing.
 */
#pragma once
// Reading back and planting values under HKEY_CURRENT_USER.
#include <optional>
#include <vector>

#include "platform/windows.h"

// The raw bytes of a value, or nothing when it is missing.
inline std::optional<std::vector<BYTE>> ReadValue(const char* keyPath, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    // A value longer than these 64 bytes does not fit, so the query fails and the value reads as
    // missing.
    std::vector<BYTE> data(64);
    DWORD size = static_cast<DWORD>(data.size());
    const LONG result = RegQueryValueExA(key, name, nullptr, nullptr, data.data(), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    // The query leaves in size the byte count it wrote, such as 4 for a DWORD, and the vector is
    // cut to that.
    data.resize(size);
    return data;
}

// A value stored as a REG_DWORD, or nothing.
inline std::optional<DWORD> ReadDwordValue(const char* keyPath, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A value of another type or size, such as a REG_SZ, also gives nothing.
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return std::nullopt;
    return value;
}

inline bool KeyExists(const char* keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The key must already be open with write access; whether the write succeeded is not reported.
inline void WriteDwordValue(HKEY key, const char* name, DWORD value) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}
