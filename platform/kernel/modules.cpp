/*
 * Keeps the table of built-in modules that LoadLibraryA, GetModuleHandleA, GetProcAddress and
 * GetModuleFileNameA consult. Each module is a deque entry whose address is its HMODULE. Entries
 * are only ever added; unregistering just clears the present flag and the exports, so old handles
 * still resolve. A null handle, or GetModuleHandleA(nullptr), stands for the program itself: a
 * separate entry with no exports whose file name comes from /proc/self/exe. Module names are
 * matched through Normalise, export names exactly.
 */
#include "kernel/modules.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <string>

#include "kernel/windows_path.h"
#include "platform/testing/kernel.h"

namespace {

struct Module {
    std::string name;  // normalised: upper case, with extension
    bool present = false;
    platform::kernel::ModuleExports exports;
};

// Modules are never freed, so a handle stays a valid pointer for the process's life.
std::deque<Module>& Modules() {
    // A deque is used because emplace_back leaves existing elements in place, which keeps
    // handed-out handles valid.
    static std::deque<Module> modules;
    return modules;
}

Module& Program() {
    static Module program{"", true, {}};
    return program;
}

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The built-in modules have no files; this folder stands for where they live.
constexpr char kSystemDirectory[] = "\\oceliva\\system";

// The module's key: its file name in upper case, with ".DLL" when it has no extension. Empty
// for a path outside the system directory, which names no built-in module.
std::string Normalise(const std::string& name) {
    // For example, "/oceliva/system/foo" becomes "\OCELIVA\SYSTEM\FOO", passes the folder check
    // and yields "FOO.DLL"; "foo.dll", with no folder, also yields "FOO.DLL".
    std::string key = UpperCase(platform::kernel::ToWindowsPath(name));
    size_t slash = key.rfind('\\');
    if (slash != std::string::npos) {
        if (key.substr(0, slash) != UpperCase(kSystemDirectory)) return {};
        key = key.substr(slash + 1);
    }
    if (key.find('.') == std::string::npos) key += ".DLL";
    return key;
}

Module* Find(const std::string& name) {
    std::string key = Normalise(name);
    if (key.empty()) return nullptr;
    for (Module& module : Modules())
        if (module.name == key) return &module;
    return nullptr;
}

Module* FromHandle(HMODULE handle) {
    if (!handle) return &Program();
    // The handle is only compared against known entries, never dereferenced, until it is found in
    // the table.
    auto* module = reinterpret_cast<Module*>(handle);
    if (module == &Program()) return module;
    for (Module& candidate : Modules())
        if (&candidate == module) return module;
    return nullptr;
}

HMODULE Handle(Module* module) { return reinterpret_cast<HMODULE>(module); }

}  // namespace

namespace platform::kernel {

void RegisterModule(const std::string& name, ModuleExports exports) {
    Module* module = Find(name);
    // A new entry takes the normalised name; an existing absent one is revived in place and keeps
    // its handle.
    if (!module) module = &Modules().emplace_back(Module{Normalise(name), false, {}});
    module->present = true;
    module->exports = std::move(exports);
}

void UnregisterModule(const std::string& name) {
    if (Module* module = Find(name)) {
        module->present = false;
        module->exports.clear();
    }
}

}  // namespace platform::kernel

namespace platform::testing {

void AddModule(const char* name, std::initializer_list<std::pair<const char*, FARPROC>> exports) {
    platform::kernel::ModuleExports list;
    for (const auto& [exportName, proc] : exports) list.emplace_back(exportName, proc);
    platform::kernel::RegisterModule(name, std::move(list));
}

void RemoveModule(const char* name) { platform::kernel::UnregisterModule(name); }

}  // namespace platform::testing

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    constexpr UINT length = sizeof kSystemDirectory - 1;
    // The directory is 15 characters long, so a size of 15 or less gets 16 back and nothing is
    // written.
    if (!buffer || size <= length) return length + 1;
    std::memcpy(buffer, kSystemDirectory, length + 1);
    return length;
}

HMODULE LoadLibraryA(LPCSTR name) {
    Module* module = name ? Find(name) : nullptr;
    if (!module || !module->present) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return Handle(module);
}

// Built-in modules are part of the program: they are always loaded.
HMODULE GetModuleHandleA(LPCSTR name) {
    if (!name) return Handle(&Program());
    return LoadLibraryA(name);
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
    Module* module = handle ? FromHandle(handle) : nullptr;
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Ordinals never match. Neither does any name on the program entry or on an unregistered
    // module, since their export lists are empty.
    if (name && !IS_INTRESOURCE(name))
        for (const auto& [exportName, proc] : module->exports)
            if (exportName == name) return proc;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE handle) {
    if (!handle || !FromHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Nothing is released, because modules stay in the table; freeing only checks the handle.
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE handle, LPSTR buffer, DWORD size) {
    Module* module = FromHandle(handle);
    if (!module || size == 0) {
        SetLastError(module ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_HANDLE);
        return 0;
    }
    std::string path;
    if (module == &Program()) {
        char own[4096];
        // readlink does not terminate its output, so the returned length bounds the copy.
        ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
        if (length < 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return 0;
        }
        path = platform::kernel::ToWindowsPath(std::string(own, static_cast<size_t>(length)));
    } else {
        path = std::string(kSystemDirectory) + "\\" + module->name;
    }
    // Cut to size - 1 characters and terminated; a cut path returns size.
    DWORD copied = std::min<DWORD>(static_cast<DWORD>(path.size()), size - 1);
    // For example, a 20-character path with size 10 copies 9 characters, terminates at index 9 and
    // returns 10 with ERROR_INSUFFICIENT_BUFFER.
    path.copy(buffer, copied);
    buffer[copied] = '\0';
    if (copied < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return copied;
}
