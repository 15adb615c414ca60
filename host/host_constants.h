#pragma once
// The host's fixed numbers and names, in one place.
#include <cstdint>

namespace HostLimits {
inline constexpr unsigned kMonitors = 9;
inline constexpr unsigned kAdapters = 9;
inline constexpr unsigned kUnits = 9;
inline constexpr unsigned kDeviceTypes = 3;
inline constexpr unsigned kModeSlots = 150;
inline constexpr unsigned kRetainedModes = 99;
inline constexpr unsigned kAdapterFormats = 19;
inline constexpr unsigned kMinModeWidth = 640;
inline constexpr unsigned kMinModeHeight = 400;
}  // namespace HostLimits

namespace HostNames {
// Shared by every copy of the program, so a second saver finds the first one running.
inline constexpr const char* kInstanceEvent = "ocelivajellyhost7k3q9w2m5x8v4n6r";
inline constexpr const char* kWindowClass = "SaverHostWndClass";
inline constexpr const char* kDefaultTitle = "Oceliva Screensaver";
inline constexpr const char* kNoDirect3DText = "DirectX9 not installed\nThis program will exit!";
inline constexpr const char* kNoDirect3DCaption = "Error";
inline constexpr const char* kPasswordModule = "PASSWORD.CPL";
inline constexpr const char* kVerifyPasswordExport = "VerifyScreenSavePwd";
inline constexpr const char* kPasswordChangeModule = "MPR.DLL";
inline constexpr const char* kPasswordChangeExport = "PwdChangePasswordA";
inline constexpr const char* kPasswordChangeRegistration = "SCRSAVE";
inline constexpr const char* kDesktopKey = "Control Panel\\Desktop";
inline constexpr const char* kUsePasswordValue = "ScreenSaveUsePassword";
}  // namespace HostNames

namespace HostIds {
inline constexpr unsigned kSdkVersion = 31;
inline constexpr unsigned kAccelerators = 134;
inline constexpr unsigned kIcon = 133;
inline constexpr unsigned kPreviewTimer = 1;
inline constexpr unsigned kPreviewWaitMs = 500;
inline constexpr unsigned kIdleSleepMs = 5;
}  // namespace HostIds

namespace ErrorBox {
inline constexpr float kWidth = 300.0f;
inline constexpr float kHeight = 150.0f;
inline constexpr float kSpeedXPerWidth = 0.1f;   // of the bounds' width, per second
inline constexpr float kSpeedYPerHeight = 0.05f; // of the bounds' height, per second
inline constexpr int kTextCapacity = 400;
}  // namespace ErrorBox

namespace TestWindow {
inline constexpr int kLeft = 50, kTop = 50, kRight = 370, kBottom = 290;
}  // namespace TestWindow
