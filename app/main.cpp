// The program's entry: the Windows entry point and the process's main, which catches the
// termination signals from the start and records the arguments the host reads back as the
// Windows command line.
#include "app/saver_app.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/termination.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, char* /*commandLine*/, int /*showCommand*/) {
    SaverApp application;
    moduleInstance = instance;
    if (FAILED(application.Initialize(instance))) return 0;
    return application.Run();
}

int main(int argc, char** argv) {
    platform::kernel::CatchTermination();
    platform::kernel::SetCommandLine(argc, argv);
    return WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
}
