/*
 * Builds one jellyfish. Its pulse speed and phase come from the reseeded shared generator. Its
 * body and 44 strands are then created, and the body is given raw pointers to them with the 32
 * thin strands first, so body indices below the bell's 32 rim directions are the thin ones.
 */
#include "scene/jellyfish.h"

#include "platform/winbase.h"
#include "steering/random.h"

namespace {
std::unique_ptr<Tentacle> MakeStrand(const jellyfish::StrandKind& kind) {
    return std::make_unique<Tentacle>(kind.points, jellyfish::kStrandJoints, kind.minLength, kind.maxLength,
                                      jellyfish::kFirstBendLimitDegrees, kind.intensity);
}
}  // namespace

// The order of the draws from the generator decides what each jellyfish gets.
Jellyfish::Jellyfish() {
    steering::srand(GetTickCount());
    pulseSpeed = steering::rand() * steering::kRandFraction * jellyfish::kPulseSpeedRange + jellyfish::kMinPulseSpeed;
    pulsePhase = static_cast<float>(steering::rand());
    body = std::make_unique<JellyBody>(jellyfish::kPartCapacity, jellyfish::kKeyframes);
    for (auto& strand : thinTentacles) strand = MakeStrand(jellyfish::kThin);
    for (auto& arm : oralArms) arm = MakeStrand(jellyfish::kOral);
    for (auto& strand : thinTentacles) body->AddTentacle(strand.get());
    for (auto& arm : oralArms) body->AddTentacle(arm.get());
}

Jellyfish::~Jellyfish() {
    // The body goes first, while the strands its pointers name still exist.
    body.reset();
    for (auto& strand : thinTentacles) strand.reset();
    for (auto& arm : oralArms) arm.reset();
}
