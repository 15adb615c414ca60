/*
 * Finds a media file by trying a fixed list of folders and copies the first path that exists into
 * the caller's buffer. The candidates, in order: the name made absolute, then its file part one
 * and two folders up, in the program's folder, in that folder's parent and grandparent, and in the
 * parent's subfolder named after the program. Last comes the Media folder under the SDK path read
 * from the registry. When nothing matches, the buffer gets the name unchanged and the result is
 * ERROR_FILE_NOT_FOUND as an HRESULT.
 */
#include "host/media_search.h"

#include <cstring>

namespace {

constexpr DWORD kPathLength = MAX_PATH;
constexpr char kMediaFolder[] = "\\Media\\";

bool Exists(LPCSTR path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits the running program's path into its folder and its name without extension.
void ProgramFolderAndName(char (&folder)[kPathLength], char (&name)[kPathLength]) {
    char module[kPathLength] = {};
    GetModuleFileNameA(nullptr, module, kPathLength);
    // Terminated by hand, since a path that fills the buffer may come back without a terminator.
    module[kPathLength - 1] = '\0';
    const char* lastSeparator = nullptr;
    // CharNextA steps over whole multibyte characters, so a trail byte is never taken for a
    // separator or a dot.
    for (const char* p = module; *p; p = CharNextA(p))
        if (IsSeparator(*p)) lastSeparator = p;
    const char* base = lastSeparator ? lastSeparator + 1 : module;
    // The folder keeps no trailing separator and is empty when the path has none. Example:
    // C:\Apps\Saver.scr gives the folder C:\Apps and the name Saver.
    const std::size_t folderLength = lastSeparator ? static_cast<std::size_t>(lastSeparator - module) : 0;
    std::memcpy(folder, module, folderLength);
    folder[folderLength] = '\0';
    lstrcpynA(name, base, kPathLength);
    char* lastDot = nullptr;
    for (char* p = name; *p; p = CharNextA(p))
        if (*p == '.') lastDot = p;
    if (lastDot) *lastDot = '\0';
}

}  // namespace

HRESULT LocateMediaFile(LPSTR path, INT length, LPCSTR name) { return FindMediaFile(path, length, name); }

HRESULT FindMediaFile(LPSTR path, INT length, LPCSTR name) {
    // Rejects a buffer under 10 characters; the buffer is then zeroed, so the later failure
    // returns leave it empty.
    if (!path || !name || length < 10) return E_INVALIDARG;
    std::memset(path, 0, static_cast<std::size_t>(length));

    char full[kPathLength] = {};
    LPSTR filePart = nullptr;
    const DWORD fullLength = GetFullPathNameA(name, kPathLength, full, &filePart);
    if (fullLength == 0 || fullLength >= kPathLength) return E_FAIL;
    // Only the last component is used below: data\tex.bmp is looked for as tex.bmp in every other
    // candidate.
    const char* file = filePart ? filePart : "";

    char candidate[kPathLength];
    auto found = [&](const char* text) {
        if (!Exists(text)) return false;
        // Copied with truncation to length characters, terminator included.
        lstrcpynA(path, text, length);
        return true;
    };
    auto format = [&](auto... args) {
        _snprintf(candidate, kPathLength, args...);
        candidate[kPathLength - 1] = '\0';
        return found(candidate);
    };

    char folder[kPathLength], program[kPathLength];
    ProgramFolderAndName(folder, program);
    if (found(full) || format("..\\%s", file) || format("..\\..\\%s", file) || format("%s\\%s", folder, file) ||
        format("%s\\..\\%s", folder, file) || format("%s\\..\\..\\%s", folder, file) ||
        format("%s\\..\\%s\\%s", folder, program, file))
        return S_OK;

    char sdk[kPathLength];
    // A failed SDK path lookup is returned as is, before the fallback copy of name.
    if (const HRESULT hr = GetSdkMediaPath(sdk, kPathLength); FAILED(hr)) return hr;
    if (format("%s%s", sdk, file)) return S_OK;

    lstrcpynA(path, name, length);
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

HRESULT GetSdkMediaPath(LPSTR path, INT length) {
    if (!path || length < 1) return E_INVALIDARG;
    std::memset(path, 0, static_cast<std::size_t>(length));
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX SDK", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return E_FAIL;
    DWORD type = 0, size = static_cast<DWORD>(length);
    const LONG result = RegQueryValueExA(key, "DX9J3SDK Samples Path", nullptr, &type, reinterpret_cast<LPBYTE>(path), &size);
    // Registry strings need not be terminated, so the last cell is forced to zero.
    path[length - 1] = '\0';
    RegCloseKey(key);
    // Only a text value is a path; a number or bytes would make a garbage one.
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        std::memset(path, 0, static_cast<std::size_t>(length));
        return E_FAIL;
    }
    // The Media suffix is added only when it fits with its terminator. Its trailing backslash lets
    // the caller append the file name directly.
    if (std::strlen(path) + std::strlen(kMediaFolder) >= static_cast<std::size_t>(length)) return E_INVALIDARG;
    std::strcat(path, kMediaFolder);
    return S_OK;
}
