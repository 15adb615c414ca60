/*
 * Each resource registers with its device when built and unregisters when destroyed; GetDeviceOf
 * hands out a new device reference and fails once the device has detached it.
 */
#include "d3d9/device_child.h"

#include "d3d9/device.h"

namespace platform::d3d9 {

DeviceChild::DeviceChild(Device* device) : device_(device) {
    if (device_) device_->Adopt(this);
}

DeviceChild::~DeviceChild() {
    if (device_) device_->Disown(this);
}

// A null out-pointer fails before anything is written; a detached resource still sets *device to
// null before failing.
HRESULT DeviceChild::GetDeviceOf(IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = device_;
    if (!device_) return D3DERR_INVALIDCALL;
    device_->AddRef();
    return D3D_OK;
}

}  // namespace platform::d3d9
