#pragma once
// The program's main records its arguments here; GetCommandLineA rebuilds the Windows text.
namespace platform::kernel {

void SetCommandLine(int argc, char** argv);

}  // namespace platform::kernel
