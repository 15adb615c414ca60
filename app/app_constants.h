#pragma once
// The application's fixed numbers and texts: commands, menu items, resources, camera.
#include "platform/d3d9.h"
#include "platform/windows.h"

namespace app {

// Commands of accelerator table 134 and of the two system-menu items.
inline constexpr WORD kCmdSettings = 40001;
inline constexpr WORD kCmdSettingsLower = 40008;
inline constexpr WORD kCmdExit = 40004;
inline constexpr WORD kCmdFrameRate = 40005;
inline constexpr WORD kCmdFrameRateLower = 40011;
inline constexpr WORD kCmdToggleWindowed = 40006;
inline constexpr WORD kCmdToggleWindowedLower = 40010;
inline constexpr WORD kCmdAlwaysOnTop = 40016;
inline constexpr WORD kCmdHelp = 40018;

inline constexpr UINT kMenuSettings = 137;
inline constexpr UINT kMenuAlwaysOnTop = 138;
inline constexpr const char* kMenuSettingsText = "Jellyfish Settings\tA/a";
inline constexpr const char* kMenuAlwaysOnTopText = "Always On Top\tF4";

inline constexpr const char* kRegistryPath = "Software\\Quarnel\\Oceliva";

// Resources.
inline constexpr const char* kEffectType = "RESF";
inline constexpr const char* kImageType = "RESJ";
inline constexpr const char* kMeshType = "RESM";
inline constexpr WORD kParticleEffect = 121, kBodyEffect = 122, kTentacleEffect = 123;
inline constexpr WORD kTentacleImage = 111, kBellImage = 113, kStripImage = 115, kRimImage = 116,
                      kParticleImage = 117;
inline constexpr WORD kMeshIndex = 105, kMeshPack = 106;
inline constexpr UINT kMeshGroups = 9;

// Scene.
inline constexpr float kParticleRadius = 115.0f;
inline constexpr UINT kStripSets = 4;
inline constexpr UINT kForceFields = 6;

// Camera, fixed for the whole run.
inline constexpr float kEyeZ = -300.0f;
inline constexpr float kFieldOfView = 0.48332196f;
inline constexpr float kNearClip = 1.0f, kFarClip = 1000.0f;
inline constexpr double kSpriteScalePerPixel = 0.000625;
// A quarter turn about x carries the bell's axis (+y) onto the mover's forward (+z).
inline constexpr float kQuarterTurn = 1.5707964f;

// Overlay text.
inline constexpr const char* kFontFace = "Tahoma";
inline constexpr int kFontPoints = 11;
inline constexpr D3DCOLOR kOverlayColour = 0xffc8c8c8;
inline constexpr LONG kOverlayRow = 20, kOverlayRightMargin = 20, kHelpBelowFrameRate = 60;
inline constexpr const char* kHelpLines[] = {
    "F1        show help",
    "ESC      exit",
    "A         show setting window",
    "S         show frame rate",
    "F         full/windowd mode",
};

// Shader check texts.
inline constexpr const char* kNoVertexShaderText = "Your display card doesnot support VS1.1\nThis program will exit!";
inline constexpr const char* kNoPixelShaderText = "Your display card doesnot support PS1.4\nThis program will exit!";
inline constexpr const char* kErrorCaption = "Error";

// Test window.
inline constexpr RECT kTestWindowClient = {100, 100, 420, 340};
inline constexpr int kOutlineWidth = 3;
inline constexpr COLORREF kOutlineColour = RGB(128, 128, 128);
// Mouse positions counted before movement may end a full-screen run.
inline constexpr INT kMouseMovesToExit = 6;

}  // namespace app
