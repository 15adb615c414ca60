/*
 * Maps Windows paths onto the native file system. Separators are swapped both ways.
 * GetFullPathNameA joins a relative path to the working directory and resolves '.' and '..' by
 * name. GetFileAttributesA reports only directory, normal or read-only, from stat and a
 * write-access check.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/windows_path.h"
#include "platform/winbase.h"

namespace platform::kernel {

std::string ToWindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string ToNativePath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace platform::kernel

namespace {

// The absolute form of a path, with "." and ".." resolved by name as Windows does.
std::string FullPath(const std::string& name) {
    std::string path = platform::kernel::ToNativePath(name);
    if (path.empty() || path[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return {};
        path = std::string(cwd) + "/" + path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    bool trailing = path.back() == '/';
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            // A '..' at the root has nothing to drop and is ignored, so "/.." ends as the root
            // "\".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    if (full.empty() || trailing) full += "/";
    return platform::kernel::ToWindowsPath(full);
}

}  // namespace

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string full = FullPath(name);
    if (full.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // Too small a buffer: nothing written, the size needed (terminator included) returned.
    if (!buffer || full.size() + 1 > size) return static_cast<DWORD>(full.size() + 1);
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    if (filePart) {
        // filePart points just past the last backslash, or is null when the path ends in one, as
        // for a folder given with a trailing separator.
        size_t slash = full.rfind('\\');
        *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
    }
    // On success the length excludes the terminator, unlike the too-small-buffer return.
    return static_cast<DWORD>(full.size());
}

DWORD GetFileAttributesA(LPCSTR name) {
    struct stat info{};
    if (!name || stat(platform::kernel::ToNativePath(name).c_str(), &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    // Directories get only the directory flag, never read-only.
    if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return access(platform::kernel::ToNativePath(name).c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL
                                                                          : FILE_ATTRIBUTE_READONLY;
}
