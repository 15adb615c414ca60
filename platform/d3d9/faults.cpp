/*
 * Holds one process-wide Faults record that the d3d9 layer reads and that the testing functions
 * set field by field. ResetD3D9Faults puts every field back to its default, which turns all faults
 * off.
 */
#include "d3d9/faults.h"

#include "platform/testing/d3d9.h"

namespace platform::d3d9 {

Faults& CurrentFaults() {
    // Built on first use and kept for the whole process, so every caller sees the same record.
    static Faults faults;
    return faults;
}

}  // namespace platform::d3d9

namespace platform::testing {

using d3d9::CurrentFaults;

void FailDirect3DCreate(bool fail) { CurrentFaults().failCreate = fail; }
void FailCreateDevice(bool fail) { CurrentFaults().failCreateDevice = fail; }
void FailCreateDeviceAbove(UINT width, UINT height) {
    CurrentFaults().maxWidth = width;
    CurrentFaults().maxHeight = height;
}
// The results are copied into the deque in the order given.
void ScriptCooperativeLevel(std::vector<HRESULT> results) {
    CurrentFaults().cooperativeLevel.assign(results.begin(), results.end());
}
void FailReset(bool fail) { CurrentFaults().failReset = fail; }
void SetShaderVersions(DWORD vertexShaderVersion, DWORD pixelShaderVersion) {
    CurrentFaults().vertexShaderVersion = vertexShaderVersion;
    CurrentFaults().pixelShaderVersion = pixelShaderVersion;
}
void FailBeginScene(int n) { CurrentFaults().beginSceneCountdown = n; }
// Assigning a default-built record clears every fault, including any scripted results still
// queued.
void ResetD3D9Faults() { CurrentFaults() = {}; }

}  // namespace platform::testing
