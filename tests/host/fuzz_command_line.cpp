// Any text: the host reads the same run mode and owner window from it as a plain reading of its
// rules does. And any arguments (the input cut at its zero bytes): whatever the program's path, the
// line the platform rebuilds from them reads as the same arguments after a plain program name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/command_line.h"
#include "recording_host.h"

namespace {

struct Reading {
    SaverMode mode;
    uintptr_t parent;
    bool operator==(const Reading&) const = default;
};

// The rules: the program's name runs to the next quote when it starts with one, else to the first
// blank (that quote or blank included). The switch is the first '/' or '-' after it, none meaning
// configure; the letter after it, in either case, picks the mode (anything else runs full screen).
// After a, c or p the owner is the decimal number at the first digit that follows, none when it
// does not fit a pointer.
Reading Plain(const std::string& line) {
    size_t rest = line.size();
    if (line.starts_with('"')) {
        if (size_t close = line.find('"', 1); close != std::string::npos) rest = close + 1;
    } else if (size_t blank = line.find(' '); blank != std::string::npos) {
        rest = blank + 1;
    }
    const size_t at = line.find_first_of("/-", rest);
    if (at == std::string::npos) return {SaverMode::Configure, 0};
    const char letter = at + 1 < line.size() ? line[at + 1] : '\0';
    SaverMode mode;
    if (letter == 'a' || letter == 'A') mode = SaverMode::ChangePassword;
    else if (letter == 'c' || letter == 'C') mode = SaverMode::Configure;
    else if (letter == 'p' || letter == 'P') mode = SaverMode::Preview;
    else if (letter == 't' || letter == 'T') return {SaverMode::Test, 0};
    else return {SaverMode::FullScreen, 0};

    const char* digitChars = "0123456789";
    const size_t first = line.find_first_of(digitChars, at + 2);
    if (first == std::string::npos) return {mode, 0};
    std::string digits = line.substr(first, line.find_first_not_of(digitChars, first) - first);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    const std::string largest = std::to_string(UINTPTR_MAX);
    if (digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest)) return {mode, 0};
    return {mode, digits.empty() ? 0 : static_cast<uintptr_t>(std::stoull(digits))};
}

Reading Parse(const std::string& line) {
    static RecordingHost host;
    const SaverMode mode = host.ParseCommandLine(line.c_str());
    return {mode, reinterpret_cast<uintptr_t>(host.parentWindow)};
}

std::string Rebuilt(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    platform::kernel::SetCommandLine(static_cast<int>(argv.size()), argv.data());
    return GetCommandLineA();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string line = input.substr(0, input.find('\0'));
    if (!(Parse(line) == Plain(line))) std::abort();

    std::vector<std::string> arguments;
    for (size_t start = 0;;) {
        const size_t end = input.find('\0', start);
        arguments.push_back(input.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const std::string asGiven = Rebuilt(arguments);
    arguments[0] = "oceliva";
    if (!(Parse(asGiven) == Parse(Rebuilt(arguments)))) std::abort();
    return 0;
}
