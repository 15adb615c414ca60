/*
 * Checks RecordingHost::ParseCommandLine, which skips the program path, takes the switch letter
 * after it as the mode and any number after that as the parent window. The first test runs a table
 * of raw lines. The second rebuilds lines from argument lists through
 * platform::kernel::SetCommandLine and reads them back with GetCommandLineA.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/command_line.h"
#include "recording_host.h"

namespace {

// One raw line with the mode and parent handle it must give.
struct CommandLineCase {
    const char* commandLine;
    SaverMode mode;
    uintptr_t parent;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, GivesModeAndOwner) {
    const CommandLineCase& c = GetParam();
    RecordingHost host;
    host.parentWindow = reinterpret_cast<HWND>(uintptr_t{0xdead});  // cleared by every parse
    EXPECT_EQ(host.ParseCommandLine(c.commandLine), c.mode) << c.commandLine;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(host.parentWindow), c.parent) << c.commandLine;
}

// Letters match in either case after '/' or '-', and the number may follow a blank, a colon or
// nothing. No switch gives Configure, while an unknown letter or a bare '/' gives FullScreen. Test
// mode leaves the parent 0 even with 99 after it, while Configure and ChangePassword keep theirs.
// A missing, zero or non-numeric number gives 0.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLine,
    ::testing::Values(
        CommandLineCase{"oceliva.scr", SaverMode::Configure, 0},
        CommandLineCase{"", SaverMode::Configure, 0},
        CommandLineCase{"oceliva.scr /c", SaverMode::Configure, 0},
        CommandLineCase{"oceliva.scr /c:1234", SaverMode::Configure, 1234},
        CommandLineCase{"oceliva.scr /p 77", SaverMode::Preview, 77},
        CommandLineCase{"oceliva.scr /P:77", SaverMode::Preview, 77},
        CommandLineCase{"oceliva.scr -p77", SaverMode::Preview, 77},
        CommandLineCase{"\"C:\\Saver-Files\\oceliva.scr\" /p 4711", SaverMode::Preview, 4711},
        CommandLineCase{"\"C:\\Saver-Files\\oceliva.scr\"/p 4711", SaverMode::Preview, 4711},
        CommandLineCase{"oceliva.scr -T 99", SaverMode::Test, 0},
        CommandLineCase{"oceliva.scr /t", SaverMode::Test, 0},
        CommandLineCase{"oceliva.scr /a", SaverMode::ChangePassword, 0},
        CommandLineCase{"oceliva.scr /a 31", SaverMode::ChangePassword, 31},
        CommandLineCase{"oceliva.scr /", SaverMode::FullScreen, 0},
        CommandLineCase{"oceliva.scr /q", SaverMode::FullScreen, 0},
        CommandLineCase{"oceliva.scr /s", SaverMode::FullScreen, 0},
        CommandLineCase{"oceliva.scr /S", SaverMode::FullScreen, 0},
        CommandLineCase{"oceliva.scr /x 12", SaverMode::FullScreen, 0},
        // The unquoted path is cut at its blank, so its "-y" is taken as the switch.
        CommandLineCase{"C:\\My Saver\\a-y.scr /p 12", SaverMode::FullScreen, 0},
        // An unterminated quote swallows everything: no switch.
        CommandLineCase{"\"C:\\oceliva.scr /p 12", SaverMode::Configure, 0},
        CommandLineCase{"oceliva.scr /p", SaverMode::Preview, 0},
        CommandLineCase{"oceliva.scr /p 0", SaverMode::Preview, 0},
        CommandLineCase{"oceliva.scr /p x", SaverMode::Preview, 0},
        // A number too large for a handle gives none instead of an unrelated clipped one.
        CommandLineCase{"oceliva.scr /p 99999999999999999999", SaverMode::Preview, 0}));

// The line the platform rebuilds from the program's arguments: the parse skips exactly the
// program's path, whatever it holds, and reads the switch that follows it.
TEST(CommandLineOfTheProgram, GivesTheSwitchWhateverThePathHolds) {
    // Paths with blanks, quotes, tabs, switch-like text or nothing at all; each must be skipped
    // whole, however the rebuilt line quotes it.
    const char* paths[] = {
        "/usr/bin/oceliva", "/opt/my saver/oceliva", "/opt/my \"saver\"/oceliva", "/opt/a\"b/oceliva",
        "\"/opt/oceliva", "/tmp/x /s/oceliva", "/tmp/x /p 5/-a", "/tmp/\"/c\" /t/x", "/tmp/tab\there/oceliva",
        "/tmp/\" /s", "-s", "",
    };
    const struct {
        std::vector<const char*> arguments;
        SaverMode mode;
        uintptr_t parent;
    } switches[] = {
        {{}, SaverMode::Configure, 0},
        {{"/c"}, SaverMode::Configure, 0},
        {{"/p", "77"}, SaverMode::Preview, 77},
        {{"/t"}, SaverMode::Test, 0},
        {{"/s"}, SaverMode::FullScreen, 0},
    };
    // One host serves every combination, so a parse that gives 0 after one that gave 77 shows the
    // parent is reset each time.
    RecordingHost host;
    for (const char* path : paths) {
        for (const auto& s : switches) {
            std::vector<const char*> argv{path};
            argv.insert(argv.end(), s.arguments.begin(), s.arguments.end());
            // Rebuilds the line GetCommandLineA returns from these arguments; the cast only fits
            // the argv-style signature.
            platform::kernel::SetCommandLine(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
            const std::string line = GetCommandLineA();
            EXPECT_EQ(host.ParseCommandLine(line.c_str()), s.mode) << line;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(host.parentWindow), s.parent) << line;
        }
    }
    platform::kernel::SetCommandLine(0, nullptr);
}

}  // namespace
