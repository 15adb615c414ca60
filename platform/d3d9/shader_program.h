#pragma once
// Programmable drawing through a device, for the D3DX effects: a linked GLSL program, its
// uniforms, and the device's current program. Internal to the platform layer.
//
// Sources are GLSL 330 core without a #version line (one is dropped if present). The vertex
// program writes gl_Position in D3D clip space (0 <= z <= w); the layer maps it to GL's and
// clamps gl_PointSize, when written, to the device's MaxPointSize. Vertex inputs follow
// d3d9/vertex_input.h. Point sprites get gl_PointCoord with a top-left origin, matching D3D's
// sprite coordinates; textures are addressed with (0, 0) at the top-left texel.
//
// Matrices are uploaded as D3DX holds them (row-major, row vectors): the D3D product v x M is
// written `v * M` in GLSL. A sampler uniform names a texture stage: it samples the texture that
// IDirect3DDevice9::SetTexture put on that stage, with that stage's SetSamplerState values.
//
// What a pass changes is read back with the device's own Get* methods (GetRenderState,
// GetSamplerState, GetTexture) and GetShaderProgram below, and restored with the Set* ones.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d9.h"

namespace platform::d3d9 {

class ShaderProgram {
public:
    // Null on failure, with `error` holding which stage failed and the GL log.
    static std::unique_ptr<ShaderProgram> Create(std::string_view vertexSource, std::string_view fragmentSource,
                                                 std::string* error);
    ~ShaderProgram();
    // Once it has compiled a program, GL's compiler keeps a library of its built-in functions,
    // several MiB, for the next. Programs are made before the scenes that draw with them, so the
    // device lets it go when a scene begins after a compile; a later compile builds it again.
    static bool CompilerHeld();    // a program was compiled since the last release
    static void ReleaseCompiler();  // needs the context current
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // The handle of an active uniform of type float, vec2..4, mat4 (or an array of them) or
    // sampler2D; arrays are named without "[0]". -1 when the program has no such uniform.
    int FindUniform(std::string_view name) const;

    // Values take effect at the next draw made with this program, not before; a handle of -1 is
    // ignored. Values beyond the uniform's size are dropped, missing ones keep their old value.
    void SetFloats(int uniform, const float* values, UINT count);
    void SetFloat(int uniform, float value) { SetFloats(uniform, &value, 1); }
    void SetVector(int uniform, const float value[4]) { SetFloats(uniform, value, 4); }
    void SetMatrix(int uniform, const float rowMajor[16]) { SetFloats(uniform, rowMajor, 16); }
    void SetMatrixArray(int uniform, const float* rowMajor, UINT count) { SetFloats(uniform, rowMajor, 16 * count); }
    void SetSamplerStage(int uniform, UINT stage);

    // Device side: the GL program, and the upload of changed values (with the program in use).
    unsigned GlName() const { return name_; }
    void UploadChanges();

private:
    struct Uniform {
        std::string name;
        int location;
        unsigned type;
        int arraySize;
        size_t offset;      // into values
        size_t floatCount;  // per whole uniform
        bool dirty;
    };
    explicit ShaderProgram(unsigned name);

    unsigned name_;
    std::vector<Uniform> uniforms_;
    std::vector<float> values_;
    std::vector<int> dirty_;
};

// The program a device draws with; null returns it to its built-in program, which draws
// FVF vertices (position transformed by world x view x projection, diffuse colour, texture
// stage 0). The device does not own the program; destroying a program that is current on a
// device returns that device to its built-in program.
void SetShaderProgram(IDirect3DDevice9* device, ShaderProgram* program);
ShaderProgram* GetShaderProgram(IDirect3DDevice9* device);

}  // namespace platform::d3d9
