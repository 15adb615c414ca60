/*
 * Checks that GetCommandLineA rebuilds a Windows-style line from the argv given to SetCommandLine,
 * quoting each argument that holds a blank or is empty, and that text set through
 * SetCommandLineText replaces it until cleared with null.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/command_line.h"
#include "platform/testing/kernel.h"

namespace {

TEST(CommandLineTest, IsRebuiltInWindowsFormFromTheArguments) {
    const struct {
        std::vector<const char*> argv;
        const char* line;
    } cases[] = {
        {{"/usr/bin/oceliva", "/s"}, "/usr/bin/oceliva /s"},
        {{"/opt/my saver/oceliva", "/p", "4242"}, "\"/opt/my saver/oceliva\" /p 4242"},
        {{"oceliva", "-c:77"}, "oceliva -c:77"},
        {{"./saver", "a b", ""}, "./saver \"a b\" \"\""},
        {{"prog"}, "prog"},
        // The program's name runs to its closing quote or first blank, whatever the path holds.
        {{"/opt/my \"saver\"/oceliva", "/c"}, "\"/opt/my 'saver'/oceliva\" /c"},
        {{"/opt/a\"b/oceliva", "/s"}, "/opt/a\"b/oceliva /s"},
        {{"\"x", "/s"}, "\"'x\" /s"},
        {{"", "/t"}, "\"\" /t"},
    };
    // Per the cases, the program name is quoted when it holds a blank, is empty or starts with a
    // quote, and then its own quotes become apostrophes; a quote inside a name with no blank is
    // kept.
    for (const auto& c : cases) {
        // SetCommandLine takes char**, hence the const_cast.
        platform::kernel::SetCommandLine(static_cast<int>(c.argv.size()), const_cast<char**>(c.argv.data()));
        EXPECT_STREQ(GetCommandLineA(), c.line);
    }
}

TEST(CommandLineTest, AnInjectedTextReplacesItUntilCleared) {
    const char* argv[] = {"prog", "/t"};
    platform::kernel::SetCommandLine(2, const_cast<char**>(argv));
    platform::testing::SetCommandLineText("\"C:\\Program Files\\saver.scr\" -p 17");
    EXPECT_STREQ(GetCommandLineA(), "\"C:\\Program Files\\saver.scr\" -p 17");
    // Null clears the injected text and the argv-built line returns.
    platform::testing::SetCommandLineText(nullptr);
    EXPECT_STREQ(GetCommandLineA(), "prog /t");
}

}  // namespace
