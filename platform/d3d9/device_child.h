#pragma once
// The link from a resource to the device that made it. The device may go first: the resource then
// stays usable (the GL context is the process's) and GetDevice fails.
#include "platform/d3d9.h"

namespace platform::d3d9 {

class Device;

class DeviceChild {
public:
    explicit DeviceChild(Device* device);
    virtual ~DeviceChild();
    DeviceChild(const DeviceChild&) = delete;
    DeviceChild& operator=(const DeviceChild&) = delete;

    HRESULT GetDeviceOf(IDirect3DDevice9** device);
    void DetachFromDevice() { device_ = nullptr; }

private:
    Device* device_;
};

}  // namespace platform::d3d9
