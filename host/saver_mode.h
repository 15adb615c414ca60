#pragma once
// The run mode, taken from the command-line switch.
#include <cstdint>

enum class SaverMode : uint32_t {
    Configure = 0,       // "c", or no switch: the settings
    Preview = 1,         // "p": live preview in a child of the given window
    FullScreen = 2,      // "s" or any other letter: the saver on the monitors
    Test = 3,            // "t": the saver in a resizable test window
    ChangePassword = 4,  // "a": the Windows 9x password change
};
