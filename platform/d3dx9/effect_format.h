#pragma once
// The project's effect format (described in resources/effects/FORMAT.md), parsed into plain data.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/d3d9types.h"

namespace platform::d3dx9 {

enum class EffectType { Float, Float4, Float4x4, Texture };

struct EffectParameter {
    std::string name;
    EffectType type = EffectType::Float;
    unsigned arrayCount = 0;      // 0: not an array
    std::vector<float> defaults;  // every float of the parameter (all elements); zeros when not given
};

struct EffectSampler {
    std::string name;
    std::string texture;  // a texture parameter
    std::vector<std::pair<D3DSAMPLERSTATETYPE, DWORD>> states;
};

struct EffectProgram {
    std::string name;
    std::string source;  // GLSL 330 body, without the #version line
    int firstLine = 0;   // line of the effect file where the source starts
};

struct EffectPass {
    std::string name;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> renderStates;
    std::string vertexProgram, fragmentProgram;
};

struct EffectTechnique {
    std::string name;
    std::vector<EffectPass> passes;
};

struct EffectDescription {
    std::vector<EffectParameter> parameters;
    std::vector<EffectSampler> samplers;
    std::vector<EffectProgram> programs;
    std::vector<EffectTechnique> techniques;

    const EffectParameter* FindParameter(std::string_view name) const;
    const EffectProgram* FindProgram(std::string_view name) const;
};

// Floats a parameter of this type and array count holds.
unsigned EffectFloatCount(EffectType type, unsigned arrayCount);

// On failure, `error` reads "line N: what is wrong".
struct EffectParseResult {
    bool ok = false;
    std::string error;
};
EffectParseResult ParseEffect(std::string_view text, EffectDescription& out);

}  // namespace platform::d3dx9
