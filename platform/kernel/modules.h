#pragma once
// Built-in modules: the libraries LoadLibraryA, GetModuleHandleA and GetProcAddress find.
// Names match without regard to case; a name without an extension means "<name>.DLL".
#include <string>
#include <utility>
#include <vector>

#include "platform/winbase.h"

namespace platform::kernel {

using ModuleExports = std::vector<std::pair<std::string, FARPROC>>;

// Registers (or replaces) a module and its exports. Handles of a module stay valid for the
// process's life, also after it is replaced or removed.
void RegisterModule(const std::string& name, ModuleExports exports);
void UnregisterModule(const std::string& name);

}  // namespace platform::kernel
