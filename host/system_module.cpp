/*
 * Loads a module by its full path in the system folder, returning null when that folder cannot be
 * read or the path would exceed MAX_PATH.
 */
#include "host/system_module.h"

#include <cstdio>

HMODULE LoadSystemModule(const char* name) {
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const int written = std::snprintf(path + length, MAX_PATH - length, "\\%s", name);
    if (written < 0 || static_cast<UINT>(written) >= MAX_PATH - length) return nullptr;
    return LoadLibraryA(path);
}
