// ID3DXEffect over the device's GLSL programs: one program per pass, parameter values kept by
// the effect and pushed into the pass's program, device states saved at Begin and put back at End.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "d3d9/com_object.h"
#include "d3d9/shader_program.h"
#include "d3dx9/effect_format.h"
#include "platform/d3dx9effect.h"

namespace {

using platform::d3d9::ComObject;
using platform::d3d9::ComRef;
using platform::d3d9::ShaderProgram;
using platform::d3dx9::EffectDescription;
using platform::d3dx9::EffectParameter;
using platform::d3dx9::EffectType;

// Maps a numeric parameter type to its GLSL uniform type. Texture gives null, so callers must
// filter textures out before appending the result.
const char* GlslType(EffectType type) {
    switch (type) {
    case EffectType::Float: return "float";
    case EffectType::Float4: return "vec4";
    case EffectType::Float4x4: return "mat4";
    case EffectType::Texture: break;
    }
    return nullptr;
}

// Uniforms for every numeric parameter and sampler, then the program's own text at its line.
std::string ProgramSource(const EffectDescription& effect, const platform::d3dx9::EffectProgram& program) {
    std::string source;
    for (const EffectParameter& p : effect.parameters) {
        // Textures become samplers rather than uniforms, and appending the null GlslType would be
        // undefined, so they are skipped. Example: 'parameter float4x4 bones[2]' yields 'uniform
        // mat4 bones[2];'.
        if (p.type == EffectType::Texture) continue;
        source.append("uniform ").append(GlslType(p.type)).append(" ").append(p.name);
        if (p.arrayCount) source.append("[").append(std::to_string(p.arrayCount)).append("]");
        source.append(";\n");
    }
    for (const auto& s : effect.samplers) source.append("uniform sampler2D ").append(s.name).append(";\n");
    // The #line directive renumbers what follows, so compiler messages about the program's text
    // point at lines of the effect file rather than at lines after the generated uniforms.
    source.append("#line ").append(std::to_string(program.firstLine)).append("\n").append(program.source);
    return source;
}

// Parameter values live in one flat float array owned by the effect. A Set call outside a pass is
// only stored and reaches a program when a pass is applied; inside a pass it is also written
// straight to the bound program. techniques_ parallels description_.techniques index for index,
// which SetTechnique relies on.
class Effect final : public ComObject<ID3DXEffect> {
public:
    // One compiled pass: its parsed description, its program and, per parameter index, the uniform
    // location in that program.
    struct CompiledPass {
        const platform::d3dx9::EffectPass* pass;
        std::unique_ptr<ShaderProgram> program;
        std::vector<int> parameterUniforms;  // per parameter, -1 for textures and unused ones
    };

    // offsets_[i] is where parameter i starts in values_, which holds every parameter's defaults
    // end to end. Example: float a, float4 b, float4x4 c[2] give offsets 0, 1, 5 and 37 floats in
    // all; a texture parameter adds no floats but still gets an offset. textures_ is indexed by
    // parameter too, and only texture entries are ever set.
    Effect(IDirect3DDevice9* device, EffectDescription description) : description_(std::move(description)) {
        device_.Set(device);
        for (const EffectParameter& p : description_.parameters) {
            offsets_.push_back(values_.size());
            values_.insert(values_.end(), p.defaults.begin(), p.defaults.end());
        }
        textures_.resize(description_.parameters.size());
    }

    // Unbinds a program of this effect that is still current on the device, because the
    // unique_ptrs free every program once this body ends.
    ~Effect() override {
        for (const auto& technique : techniques_)
            for (const CompiledPass& pass : technique)
                if (platform::d3d9::GetShaderProgram(device_.get()) == pass.program.get())
                    platform::d3d9::SetShaderProgram(device_.get(), nullptr);
    }

    // Builds every pass's program; on failure `error` says which and why.
    bool Compile(std::string& error) {
        // Programs are compiled per pass, so a program used by two passes is compiled once for
        // each. FindProgram cannot return null here, because the parser only accepts programs
        // declared earlier.
        for (const auto& technique : description_.techniques) {
            std::vector<CompiledPass> passes;
            for (const auto& pass : technique.passes) {
                const auto* vertex = description_.FindProgram(pass.vertexProgram);
                const auto* fragment = description_.FindProgram(pass.fragmentProgram);
                std::string log;
                auto program = ShaderProgram::Create(ProgramSource(description_, *vertex),
                                                     ProgramSource(description_, *fragment), &log);
                if (!program) {
                    // firstLine is the line after 'program <name>', so firstLine - 1 points the
                    // message at the vertex program's declaration.
                    error = std::string("line ")
                                .append(std::to_string(vertex->firstLine - 1))
                                .append(": pass ").append(technique.name).append("/").append(pass.name)
                                .append(" (programs ").append(vertex->name).append(", ").append(fragment->name)
                                .append("): ").append(log);
                    return false;
                }
                CompiledPass compiled{&pass, std::move(program), {}};
                for (const EffectParameter& p : description_.parameters)
                    compiled.parameterUniforms.push_back(
                        p.type == EffectType::Texture ? -1 : compiled.program->FindUniform(p.name));
                // Sampler s reads texture stage s, the same numbering ApplyPass and SetTexture use
                // when binding textures.
                for (size_t s = 0; s < description_.samplers.size(); ++s)
                    compiled.program->SetSamplerStage(compiled.program->FindUniform(description_.samplers[s].name),
                                                      static_cast<UINT>(s));
                passes.push_back(std::move(compiled));
            }
            techniques_.push_back(std::move(passes));
        }
        return true;
    }

    HRESULT SetFloat(D3DXHANDLE name, FLOAT value) override { return Store(name, EffectType::Float, &value, 1); }
    HRESULT SetVector(D3DXHANDLE name, const D3DXVECTOR4* value) override {
        return value ? Store(name, EffectType::Float4, &value->x, 4) : D3DERR_INVALIDCALL;
    }
    HRESULT SetMatrix(D3DXHANDLE name, const D3DXMATRIX* value) override {
        return value ? Store(name, EffectType::Float4x4, &value->_11, 16) : D3DERR_INVALIDCALL;
    }
    HRESULT SetMatrixArray(D3DXHANDLE name, const D3DXMATRIX* values, UINT count) override {
        // count is in matrices. Store caps the copy at the floats the parameter holds, so a count
        // of 3 against float4x4 bones[2] copies 32 floats and drops the third matrix.
        return values ? Store(name, EffectType::Float4x4, &values->_11, 16 * count) : D3DERR_INVALIDCALL;
    }

    HRESULT SetTexture(D3DXHANDLE name, LPDIRECT3DBASETEXTURE9 texture) override {
        const int index = Find(name);
        if (index < 0 || description_.parameters[index].type != EffectType::Texture) return D3DERR_INVALIDCALL;
        textures_[index].Set(texture);
        // During a pass the texture goes at once to every stage whose sampler reads this
        // parameter; otherwise it waits in textures_ until ApplyPass binds it.
        if (activePass_ >= 0)
            for (size_t s = 0; s < description_.samplers.size(); ++s)
                if (description_.samplers[s].texture == description_.parameters[index].name)
                    device_->SetTexture(static_cast<DWORD>(s), texture);
        return S_OK;
    }

    HRESULT SetTechnique(D3DXHANDLE name) override {
        // The name is compared as a string, and a null handle matches nothing.
        for (size_t t = 0; name && t < description_.techniques.size(); ++t)
            if (description_.techniques[t].name == name) {
                technique_ = t;
                return S_OK;
            }
        return D3DERR_INVALIDCALL;
    }

    // Flags are ignored. States are saved on every Begin, but only those that the current
    // technique's passes and samplers touch, and End puts them back.
    HRESULT Begin(UINT* passes, DWORD) override {
        if (begun_) return D3DERR_INVALIDCALL;
        SaveStates();
        begun_ = true;
        if (passes) *passes = static_cast<UINT>(techniques_[technique_].size());
        return S_OK;
    }

    HRESULT BeginPass(UINT pass) override {
        // A pass must be ended before the next one begins; Pass is the way to switch directly.
        if (!begun_ || activePass_ >= 0 || pass >= techniques_[technique_].size()) return D3DERR_INVALIDCALL;
        ApplyPass(techniques_[technique_][pass]);
        activePass_ = static_cast<int>(pass);
        return S_OK;
    }

    // Switches to another pass inside Begin and End without EndPass, by clearing the active pass
    // and then applying the new one in full.
    HRESULT Pass(UINT pass) override {
        if (!begun_ || pass >= techniques_[technique_].size()) return D3DERR_INVALIDCALL;
        activePass_ = -1;
        return BeginPass(pass);
    }

    // Set calls already write to the bound program while a pass is active, so there is nothing to
    // flush; the call only reports whether a pass is active.
    HRESULT CommitChanges() override { return activePass_ >= 0 ? S_OK : D3DERR_INVALIDCALL; }

    HRESULT EndPass() override {
        if (activePass_ < 0) return D3DERR_INVALIDCALL;
        activePass_ = -1;
        return S_OK;
    }

    // EndPass is not needed first, since the active pass is cleared here as well.
    HRESULT End() override {
        if (!begun_) return D3DERR_INVALIDCALL;
        RestoreStates();
        activePass_ = -1;
        begun_ = false;
        return S_OK;
    }

    // The programs and values live in the shared GL context, which a device reset keeps.
    HRESULT OnLostDevice() override { return S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }

private:
    // Linear search by name, giving the parameter's index or -1, which is also the answer for a
    // null handle.
    int Find(D3DXHANDLE name) const {
        for (size_t i = 0; name && i < description_.parameters.size(); ++i)
            if (description_.parameters[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Rejects an unknown name or one of another type, so SetFloat on a float4 fails. The copy is
    // capped at the parameter's float count: SetMatrix on float4x4 bones[2] writes the first 16
    // floats and leaves the rest as they were.
    HRESULT Store(D3DXHANDLE name, EffectType type, const float* values, UINT count) {
        const int index = Find(name);
        if (index < 0 || description_.parameters[index].type != type) return D3DERR_INVALIDCALL;
        const size_t room = description_.parameters[index].defaults.size();
        const size_t n = count < room ? count : room;
        std::memcpy(values_.data() + offsets_[index], values, n * sizeof(float));
        // Keeps the bound program in step with values_; without an active pass the value reaches a
        // program at the next ApplyPass.
        if (activePass_ >= 0) {
            CompiledPass& pass = techniques_[technique_][activePass_];
            pass.program->SetFloats(pass.parameterUniforms[index], values, static_cast<UINT>(n));
        }
        return S_OK;
    }

    // Order: render states, then for each sampler its texture and states on stage s, then every
    // numeric parameter's current value, and the program is bound last. Find cannot fail for a
    // sampler's texture, since the parser only accepts a declared texture parameter there.
    void ApplyPass(CompiledPass& pass) {
        for (const auto& [state, value] : pass.pass->renderStates) device_->SetRenderState(state, value);
        for (size_t s = 0; s < description_.samplers.size(); ++s) {
            const auto& sampler = description_.samplers[s];
            const DWORD stage = static_cast<DWORD>(s);
            device_->SetTexture(stage, textures_[Find(sampler.texture.c_str())].get());
            for (const auto& [state, value] : sampler.states) device_->SetSamplerState(stage, state, value);
        }
        for (size_t i = 0; i < description_.parameters.size(); ++i) {
            // Texture parameters hold zero floats and so push nothing.
            const size_t floats = description_.parameters[i].defaults.size();
            if (floats)
                pass.program->SetFloats(pass.parameterUniforms[i], values_.data() + offsets_[i],
                                        static_cast<UINT>(floats));
        }
        platform::d3d9::SetShaderProgram(device_.get(), pass.program.get());
    }

    // Everything any pass of the technique sets, as the device holds it now.
    void SaveStates() {
        savedRenderStates_.clear();
        savedSamplerStates_.clear();
        savedTextures_.clear();
        // Only render states named by some pass are read, so states the effect never touches are
        // neither saved nor restored.
        for (const CompiledPass& pass : techniques_[technique_])
            for (const auto& [state, value] : pass.pass->renderStates) {
                DWORD current = 0;
                device_->GetRenderState(state, &current);
                savedRenderStates_.push_back({state, current});
            }
        for (size_t s = 0; s < description_.samplers.size(); ++s) {
            const DWORD stage = static_cast<DWORD>(s);
            IDirect3DBaseTexture9* texture = nullptr;
            device_->GetTexture(stage, &texture);  // adds a reference, which the ComRef takes over
            savedTextures_.emplace_back(texture);
            for (const auto& [state, value] : description_.samplers[s].states) {
                DWORD current = 0;
                device_->GetSamplerState(stage, state, &current);
                savedSamplerStates_.push_back({stage, state, current});
            }
        }
        // savedProgram_ is only borrowed: the effect does not own the program that was bound
        // before Begin.
        savedProgram_ = platform::d3d9::GetShaderProgram(device_.get());
    }

    // In reverse, so a state saved twice ends at its first (oldest) value.
    void RestoreStates() {
        for (auto it = savedRenderStates_.rbegin(); it != savedRenderStates_.rend(); ++it)
            device_->SetRenderState(it->first, it->second);
        for (auto it = savedSamplerStates_.rbegin(); it != savedSamplerStates_.rend(); ++it)
            device_->SetSamplerState(it->stage, it->state, it->value);
        for (size_t s = 0; s < savedTextures_.size(); ++s)
            device_->SetTexture(static_cast<DWORD>(s), savedTextures_[s].get());
        // Dropping the saved textures releases the references taken in SaveStates.
        savedTextures_.clear();
        platform::d3d9::SetShaderProgram(device_.get(), savedProgram_);
    }

    // One saved sampler state: its stage, its type and the value the device held at Begin.
    struct SavedSamplerState {
        DWORD stage;
        D3DSAMPLERSTATETYPE state;
        DWORD value;
    };

    ComRef<IDirect3DDevice9> device_;
    EffectDescription description_;
    std::vector<size_t> offsets_;
    std::vector<float> values_;
    std::vector<ComRef<IDirect3DBaseTexture9>> textures_;
    std::vector<std::vector<CompiledPass>> techniques_;
    // Index into techniques_ and description_.techniques; 0 until SetTechnique picks another.
    size_t technique_ = 0;
    bool begun_ = false;
    // -1 when no pass is active, otherwise the index of the applied pass within the current
    // technique.
    int activePass_ = -1;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> savedRenderStates_;
    std::vector<SavedSamplerState> savedSamplerStates_;
    std::vector<ComRef<IDirect3DBaseTexture9>> savedTextures_;
    ShaderProgram* savedProgram_ = nullptr;
};

// Hands the message back as a NUL-terminated ID3DXBuffer. A null errors reports nothing, and if
// creating the buffer fails *errors stays null.
void ReportError(LPD3DXBUFFER* errors, const std::string& message) {
    if (!errors) return;
    *errors = nullptr;
    if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(message.size() + 1), errors))) return;
    std::memcpy((*errors)->GetBufferPointer(), message.c_str(), message.size() + 1);
}

}  // namespace

// Macros, the include handler, flags and the pool are ignored. Parse and compile failures both
// return D3DXERR_INVALIDDATA with a 'line N: ...' message, and only the text tells them apart.
HRESULT D3DXCreateEffect(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size, const D3DXMACRO*, LPD3DXINCLUDE, DWORD,
                         LPD3DXEFFECTPOOL, LPD3DXEFFECT* effect, LPD3DXBUFFER* errors) {
    if (errors) *errors = nullptr;
    if (!effect) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    if (!device || !data) return D3DERR_INVALIDCALL;
    EffectDescription description;
    const auto parsed =
        platform::d3dx9::ParseEffect(std::string_view(static_cast<const char*>(data), size), description);
    if (!parsed.ok) {
        ReportError(errors, parsed.error);
        return D3DXERR_INVALIDDATA;
    }
    auto* created = new (std::nothrow) Effect(device, std::move(description));
    if (!created) return E_OUTOFMEMORY;
    std::string error;
    if (!created->Compile(error)) {
        created->Release();
        ReportError(errors, error);
        return D3DXERR_INVALIDDATA;
    }
    *effect = created;
    return S_OK;
}
