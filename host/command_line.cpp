#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "host/saver_host.h"

namespace {

// The owner handle after /p, /c or /a. An overflowing number gives no handle rather than a
// clipped one that could name an unrelated window.
HWND ParseWindowHandle(const char* digits) {
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits, &end, 10);
    if (errno == ERANGE || value > UINTPTR_MAX) return nullptr;
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

}  // namespace

SaverMode SaverHost::ParseCommandLine(const char* commandLine) {
    parentWindow = nullptr;
    const char* p = commandLine ? commandLine : "";

    // Skip the program's name, quoted or cut at the first blank.
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != ' ') ++p;
        if (*p) ++p;
    }

    while (*p && *p != '/' && *p != '-') ++p;
    if (!*p) return SaverMode::Configure;
    ++p;

    SaverMode result;
    switch (std::tolower(static_cast<unsigned char>(*p))) {
        case 'a': result = SaverMode::ChangePassword; break;
        case 'c': result = SaverMode::Configure; break;
        case 'p': result = SaverMode::Preview; break;
        case 't': return SaverMode::Test;
        default: return SaverMode::FullScreen;
    }
    ++p;
    while (*p && !(*p >= '0' && *p <= '9')) ++p;
    if (*p) parentWindow = ParseWindowHandle(p);
    return result;
}
