#pragma once
#include "platform/windows.h"

// Loads a module from the system folder only, so a file of that name planted next to the
// program or in the current folder is never run.
HMODULE LoadSystemModule(const char* name);

// An export of a module, as the function type the caller knows it by; null when missing.
template <typename Function>
Function FindExport(HMODULE module, const char* name) {
    // Through the generic function type, which converts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
