#include <gtest/gtest.h>

#include <cstdint>

#include "recording_host.h"

namespace {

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

}  // namespace
