#pragma once
// The device faults that tests ask for (platform/testing/d3d9.h).
#include <deque>

#include "platform/d3d9caps.h"

namespace platform::d3d9 {

struct Faults {
    bool failCreate = false;
    bool failCreateDevice = false;
    UINT maxWidth = 0, maxHeight = 0;  // 0: no limit
    std::deque<HRESULT> cooperativeLevel;
    bool failReset = false;
    DWORD vertexShaderVersion = 0, pixelShaderVersion = 0;  // 0: the real ones
    int beginSceneCountdown = 0;                            // 0: none pending
};
Faults& CurrentFaults();

}  // namespace platform::d3d9
