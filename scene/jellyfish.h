#pragma once
// One animal of the scene: its body, 32 thin strands and 12 oral arms, and the speed and phase
// of its pulse.
#include <array>
#include <cstdint>
#include <memory>

#include "scene/jelly_body.h"
#include "scene/tentacle.h"

namespace jellyfish {
inline constexpr int32_t kPartCapacity = 7;
inline constexpr int32_t kKeyframes = 10;
inline constexpr uint32_t kThinStrands = 32;
inline constexpr uint32_t kOralArms = 12;
inline constexpr uint32_t kStrandJoints = 8;
inline constexpr float kFirstBendLimitDegrees = 170.0f;
// Keyframe units per second: 3.5 plus up to 1.5.
inline constexpr float kMinPulseSpeed = 3.5f, kPulseSpeedRange = 1.5f;

struct StrandKind {
    uint32_t points;
    float minLength, maxLength, intensity;
};
inline constexpr StrandKind kThin{256, 1.0f, 2.0f, 0.1f};
inline constexpr StrandKind kOral{512, 5.0f, 8.0f, 0.4f};
}  // namespace jellyfish

class Jellyfish {
public:
    // Reseeds the shared generator from the tick count: jellyfish built within one tick are
    // identical.
    Jellyfish();
    ~Jellyfish();
    Jellyfish(const Jellyfish&) = delete;
    Jellyfish& operator=(const Jellyfish&) = delete;

    std::unique_ptr<JellyBody> body;
    std::array<std::unique_ptr<Tentacle>, jellyfish::kThinStrands> thinTentacles;
    std::array<std::unique_ptr<Tentacle>, jellyfish::kOralArms> oralArms;
    float pulseSpeed;
    float pulsePhase;
};
