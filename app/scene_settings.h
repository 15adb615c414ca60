#pragma once
// The five scene settings, kept as REG_DWORD values under the application's registry key.
#include <cstdint>

struct SaverSettings {
    uint32_t glow = 1;            // "Glow": 1 draws the glowing parts colour-cycling
    uint32_t jellyfishCount = 1;  // "Num"
    uint32_t exitOnMouse = 0;     // "ExitonMouse": only 1 ends a full-screen run on mouse movement
    uint32_t light = 20;          // "Light": read and limited, used by nothing, never written
    uint32_t particleCount = 8000;  // "NumofP"
};

namespace settings {
inline constexpr const char* kGlow = "Glow";
inline constexpr const char* kExitOnMouse = "ExitonMouse";
inline constexpr const char* kJellyfishCount = "Num";
inline constexpr const char* kLight = "Light";
inline constexpr const char* kParticleCount = "NumofP";

inline constexpr uint32_t kMinJellyfish = 1, kMaxJellyfish = 64;
inline constexpr uint32_t kMaxLight = 100;
// The particle buffers are sized for this.
inline constexpr uint32_t kMaxParticles = 20000;
}  // namespace settings
