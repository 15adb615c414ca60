/*
 * Named HRESULT failure codes of the host, kept as fixed constants so every method can return them
 * alongside system results.
 */
#pragma once
// The host's own failure codes.
#include "platform/wintypes.h"

namespace SaverError {
// The numbering leaves gaps; a new code must take a value not already used here, or two failures
// become indistinguishable.
inline constexpr HRESULT NoDirect3D = static_cast<HRESULT>(0x82000001);
inline constexpr HRESULT NoCompatibleDevices = static_cast<HRESULT>(0x82000003);
inline constexpr HRESULT NoHardwareDevice = static_cast<HRESULT>(0x82000005);
inline constexpr HRESULT HardwareLacksFeature = static_cast<HRESULT>(0x82000006);
inline constexpr HRESULT InitFailed = static_cast<HRESULT>(0x82000007);
inline constexpr HRESULT HardwareLacksFeatureAtDesktop = static_cast<HRESULT>(0x82000009);
inline constexpr HRESULT MediaNotFound = static_cast<HRESULT>(0x8200000b);
inline constexpr HRESULT ResetFailed = static_cast<HRESULT>(0x8200000c);
inline constexpr HRESULT DeviceObjectsFailed = static_cast<HRESULT>(0x8200000d);
inline constexpr HRESULT CreateDeviceFailed = static_cast<HRESULT>(0x8200000e);
inline constexpr HRESULT NoPreview = static_cast<HRESULT>(0x8200000f);
}  // namespace SaverError
