#pragma once
// Test hooks: simulated displays and frame capture.
#include <functional>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace platform::testing {

// One simulated display device; the first attached one at (0,0) is the primary.
struct SimulatedDisplay {
    RECT rect{};
    bool attached = true;    // false: a device that is not part of the desktop
    bool mirroring = false;  // a mirroring driver
    bool hasMonitor = true;  // false: the adapter reports no monitor
};
// Replaces the display set; an empty list returns to the real (or OCELIVA_DISPLAYS) one.
void SimulateDisplays(const std::vector<SimulatedDisplay>& displays);

// Captures the main window's `frame`-th present counted from this call (GDI paints included) and
// hands its top-down RGBA pixels to `handler`; a null handler stops capturing.
void CaptureFrame(int frame, std::function<void(int width, int height, const std::vector<unsigned char>& rgba)> handler);

}  // namespace platform::testing
