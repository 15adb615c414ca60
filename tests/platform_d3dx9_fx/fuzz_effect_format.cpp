// Any text either fails with "line N: ..." or parses to an effect whose parts all refer to what it declares.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "d3dx9/effect_format.h"

namespace {

using namespace platform::d3dx9;

// Checks what a successful parse promises. Each parameter's default count matches EffectFloatCount
// for its type and array size, and each sampler names a Texture parameter. There is at least one
// technique, each technique has passes, and every pass names vertex and fragment programs that
// FindProgram finds. The first breach returns false.
bool Consistent(const EffectDescription& effect) {
    for (const EffectParameter& p : effect.parameters)
        if (p.defaults.size() != EffectFloatCount(p.type, p.arrayCount)) return false;
    for (const EffectSampler& s : effect.samplers) {
        const EffectParameter* texture = effect.FindParameter(s.texture);
        if (!texture || texture->type != EffectType::Texture) return false;
    }
    if (effect.techniques.empty()) return false;
    for (const EffectTechnique& t : effect.techniques) {
        if (t.passes.empty()) return false;
        for (const EffectPass& pass : t.passes)
            if (!effect.FindProgram(pass.vertexProgram) || !effect.FindProgram(pass.fragmentProgram)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EffectDescription effect;
    const EffectParseResult result = ParseEffect(std::string_view(reinterpret_cast<const char*>(data), size), effect);
    // rfind with position 0 is a prefix test. A failure whose error does not begin with "line "
    // aborts, and so does a success that is not consistent.
    if (result.ok ? !Consistent(effect) : result.error.rfind("line ", 0) != 0) std::abort();
    return 0;
}
