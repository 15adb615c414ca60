#include "kernel/command_line.h"

#include <string>

#include "platform/testing/kernel.h"
#include "platform/winbase.h"

namespace {

std::string rebuilt;
std::string injected;
bool useInjected = false;

// Windows quoting: an argument with a blank (or an empty one) is enclosed in quotes.
void Append(std::string& line, const char* argument) {
    std::string text = argument;
    bool quote = text.empty() || text.find_first_of(" \t") != std::string::npos;
    if (!line.empty()) line += ' ';
    if (!quote) {
        line += text;
        return;
    }
    line += '"';
    for (char c : text) {
        if (c == '"') line += '\\';
        line += c;
    }
    line += '"';
}

}  // namespace

namespace platform::kernel {

void SetCommandLine(int argc, char** argv) {
    rebuilt.clear();
    for (int i = 0; i < argc; ++i) Append(rebuilt, argv[i]);
}

}  // namespace platform::kernel

namespace platform::testing {

void SetCommandLineText(const char* text) {
    useInjected = text != nullptr;
    injected = text ? text : "";
}

}  // namespace platform::testing

LPSTR GetCommandLineA() { return useInjected ? injected.data() : rebuilt.data(); }
