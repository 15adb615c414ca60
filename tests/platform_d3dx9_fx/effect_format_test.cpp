// The effect format: the three shipped effects read as the scene addresses them, and malformed
// effects are refused with the line at fault.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "d3dx9/effect_format.h"

using platform::d3dx9::EffectDescription;
using platform::d3dx9::EffectType;
using platform::d3dx9::ParseEffect;

namespace {

// Reads the named effect byte for byte from the build's effect directory. A missing file yields an
// empty string, which the parser refuses for having no technique.
std::string ReadEffect(const char* name) {
    std::ifstream in(std::string(OCELIVA_EFFECT_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A failed parse is reported with the parser's message, and the possibly partial description is
// still returned.
EffectDescription MustParse(const std::string& text) {
    EffectDescription effect;
    const auto result = ParseEffect(text, effect);
    EXPECT_TRUE(result.ok) << result.error;
    return effect;
}

// Flattens an effect into one comparable line. Each parameter name comes first, with [count] when
// it is an array. Then each sampler follows as name(texture), and each technique as name: followed
// by its pass names. Every item ends in a space, e.g. "T0:P0 T1:P0 ".
std::string Signature(const EffectDescription& effect) {
    std::string s;
    for (const auto& p : effect.parameters) {
        s += p.name;
        if (p.arrayCount) s.append("[").append(std::to_string(p.arrayCount)).append("]");
        s += " ";
        // Also checks in passing that every parameter default is zero.
        for (float v : p.defaults) EXPECT_EQ(v, 0.0f) << p.name;
    }
    for (const auto& sampler : effect.samplers) s += sampler.name + "(" + sampler.texture + ") ";
    for (const auto& t : effect.techniques) {
        s += t.name + ":";
        for (const auto& pass : t.passes) s += pass.name + " ";
    }
    return s;
}

}  // namespace

TEST(ShippedEffects, ParametersSamplersAndTechniquesByName) {
    struct Case {
        const char* file;
        const char* signature;
    };
    const Case cases[] = {
        {"particles.fx", "mViewProj view_position scale texsnow0 ColorSamp0(texsnow0) T0:P0 "},
        {"bell_parts.fx", "modelViewProj fWeight0 fWeight1 fWeight2 matrixWorld veye gtime green renderTexture0 "
                          "ColorSamp0(renderTexture0) T0:P0 T1:P0 "},
        {"strands.fx", "modelViewProj matrixWorld m_ms[9] veye scale intensity choise renderTexture0 "
                       "ColorSamp0(renderTexture0) T0:P0 "},
    };
    for (const Case& c : cases) {
        const EffectDescription effect = MustParse(ReadEffect(c.file));
        EXPECT_EQ(Signature(effect), c.signature) << c.file;
        // Every pass turns lighting off and sets nothing else; the sampler clamps and filters linearly.
        for (const auto& t : effect.techniques)
            for (const auto& pass : t.passes) {
                // ASSERT here ends the whole test, so a pass with other states stops the remaining
                // files too.
                ASSERT_EQ(pass.renderStates.size(), 1u) << c.file;
                EXPECT_EQ(pass.renderStates[0].first, D3DRS_LIGHTING);
                EXPECT_EQ(pass.renderStates[0].second, DWORD(FALSE));
            }
        ASSERT_EQ(effect.samplers.size(), 1u);
        // D3DSAMP_ADDRESSU, V and W come first in the enum. States up to ADDRESSW are therefore
        // address modes and must clamp, and the rest are filters and must be linear. The size
        // check below then wants six states in all.
        for (const auto& [state, value] : effect.samplers[0].states)
            EXPECT_EQ(value, state <= D3DSAMP_ADDRESSW ? DWORD(D3DTADDRESS_CLAMP) : DWORD(D3DTEXF_LINEAR)) << state;
        EXPECT_EQ(effect.samplers[0].states.size(), 6u);
    }
}

TEST(EffectFormat, DefaultsArraysAndProgramText) {
    const EffectDescription effect = MustParse(
        "parameter float4 tint = 1 0.5 0 -2   # a comment\n"
        "parameter float4x4 bones[2]\n"
        "program vs\n"
        "#define X 1\n"
        "void main() {}\n"
        "end\n"
        "program fs\nvoid main() {}\nend\n"
        "technique T\n pass A\n  D3DRS_CULLMODE D3DCULL_NONE\n  D3DRS_ALPHAREF 128\n  vertex vs\n  fragment fs\n end\n"
        " pass B\n  vertex vs\n  fragment fs\n end\nend\n");
    // Four numbers after '=' fill a float4, and the '#' comment after them is dropped.
    EXPECT_EQ(effect.parameters[0].defaults, (std::vector<float>{1, 0.5f, 0, -2}));
    EXPECT_EQ(effect.parameters[1].type, EffectType::Float4x4);
    // A float4x4 array of 2 with no default gets 16 x 2 = 32 zeros.
    EXPECT_EQ(effect.parameters[1].defaults.size(), 32u);
    // Program source keeps the lines between 'program' and 'end', '#define' included, so '#' does
    // not start a comment inside a program. firstLine 4 is the line of '#define X 1'.
    EXPECT_EQ(effect.FindProgram("vs")->source, "#define X 1\nvoid main() {}\n");
    EXPECT_EQ(effect.FindProgram("vs")->firstLine, 4);
    ASSERT_EQ(effect.techniques[0].passes.size(), 2u);
    const auto& states = effect.techniques[0].passes[0].renderStates;
    ASSERT_EQ(states.size(), 2u);
    // Render state values are taken either by enum name or as a plain number.
    EXPECT_EQ(states[0].second, DWORD(D3DCULL_NONE));
    EXPECT_EQ(states[1].second, 128u);
}

TEST(EffectFormat, MalformedEffectsNameTheLine) {
    const std::string programs = "program p\nvoid main() {}\nend\n";  // lines 1-3
    const std::string technique = "technique T\npass P\nvertex p\nfragment p\nend\nend\n";
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 1: the effect has no technique"},
        {"parameter float2 x\n", "line 1: unknown parameter type 'float2'"},
        {"\n\nparameter float x = 1 2\n", "line 3: the default of 'x' needs 1 numbers"},
        {"parameter float4 v = 1 2 3 zz\n", "line 1: 'zz' is not a number"},
        {"parameter float x\nparameter float4 x\n", "line 2: the name 'x' is already used"},
        {"parameter float4x4 m[0]\n", "line 1: array size"},
        {"parameter texture t[2]\n", "line 1: textures cannot form arrays"},
        {"sampler s\nD3DSAMP_ADDRESSU D3DTADDRESS_CLAMP\nend\n", "line 3: sampler 's' names no texture"},
        {"parameter float f\nsampler s\ntexture f\nend\n", "line 3: 'texture' needs the name of a texture"},
        {"parameter texture t\nsampler s\ntexture t\nD3DSAMP_BORDERCOLOR 0\nend\n", "line 4: unknown sampler state"},
        {"program p\nvoid main() {}\n", "line 1: program 'p' has no 'end'"},
        {programs + "technique T\npass P\nvertex p\nend\nend\n", "line 7: pass 'P' needs a vertex and a fragment"},
        {programs + "technique T\npass P\nvertex q\n", "line 6: 'vertex' needs the name of a program"},
        {programs + "technique T\npass P\nD3DRS_LIGHTNING FALSE\n", "line 6: unknown render state 'D3DRS_LIGHTNING'"},
        {programs + "technique T\npass P\nD3DRS_LIGHTING MAYBE\n", "line 6: render state needs one value"},
        {programs + "technique T\nend\n", "line 5: technique has no pass"},
        {programs + "technique T\npass P\nvertex p\nfragment p\nend\n", "line 4: block has no 'end'"},
        {programs + technique + "shader x\n", "line 10: unknown keyword 'shader'"},
    };
    for (const Case& c : cases) {
        EffectDescription effect;
        const auto result = ParseEffect(c.text, effect);
        EXPECT_FALSE(result.ok) << c.text;
        // rfind at position 0 tests for a prefix, so a message may carry more text after the
        // expected start.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << "got: " << result.error << "\nwanted: " << c.error;
    }
}
