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

// The program's name, written so that a parse of the line skips exactly it: one that starts with a
// quote runs to the next quote, any other to the first blank. Nothing escapes a quote inside a
// quoted name, so a quote of the path is written there as an apostrophe.
void AppendProgram(std::string& line, const char* path) {
    std::string text = path;
    if (!text.empty() && text[0] != '"' && text.find_first_of(" \t") == std::string::npos) {
        line += text;
        return;
    }
    for (char& c : text)
        if (c == '"') c = '\'';
    line += '"' + text + '"';
}

}  // namespace

namespace platform::kernel {

void SetCommandLine(int argc, char** argv) {
    rebuilt.clear();
    if (argc > 0) AppendProgram(rebuilt, argv[0]);
    for (int i = 1; i < argc; ++i) Append(rebuilt, argv[i]);
}

}  // namespace platform::kernel

namespace platform::testing {

void SetCommandLineText(const char* text) {
    useInjected = text != nullptr;
    injected = text ? text : "";
}

}  // namespace platform::testing

LPSTR GetCommandLineA() { return useInjected ? injected.data() : rebuilt.data(); }
