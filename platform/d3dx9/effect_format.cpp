/*
 * Parses the line-based effect text into an EffectDescription: top-level parameter, sampler,
 * program and technique declarations, with sampler, technique and pass blocks each closed by a
 * line holding only 'end'. Words splits every line, and Parser::Run tracks the block it is in and
 * dispatches on each line's first word. Parameters, samplers, programs and techniques share one
 * namespace, and a reference must name something declared earlier in the text. The first error
 * stops parsing, leaves the caller's description untouched and comes back as 'line N: message'.
 */
#include "d3dx9/effect_format.h"

#include <charconv>
#include <cstdlib>

namespace platform::d3dx9 {
namespace {

struct Named {
    const char* name;
    DWORD value;
};

// Stringizes the constant's own name, so each table entry pairs the spelling used in effect files,
// such as D3DRS_ZENABLE, with its value.
#define ENTRY(x) {#x, x}
// Only these render states are accepted in a pass; any other name is reported as unknown.
constexpr Named kRenderStates[] = {
    ENTRY(D3DRS_ZENABLE),          ENTRY(D3DRS_FILLMODE),          ENTRY(D3DRS_SHADEMODE),
    ENTRY(D3DRS_ZWRITEENABLE),     ENTRY(D3DRS_ALPHATESTENABLE),   ENTRY(D3DRS_SRCBLEND),
    ENTRY(D3DRS_DESTBLEND),        ENTRY(D3DRS_CULLMODE),          ENTRY(D3DRS_ZFUNC),
    ENTRY(D3DRS_ALPHAREF),         ENTRY(D3DRS_ALPHAFUNC),         ENTRY(D3DRS_DITHERENABLE),
    ENTRY(D3DRS_ALPHABLENDENABLE), ENTRY(D3DRS_FOGENABLE),         ENTRY(D3DRS_SPECULARENABLE),
    ENTRY(D3DRS_STENCILENABLE),    ENTRY(D3DRS_LIGHTING),          ENTRY(D3DRS_POINTSPRITEENABLE),
    ENTRY(D3DRS_POINTSCALEENABLE), ENTRY(D3DRS_COLORWRITEENABLE),  ENTRY(D3DRS_BLENDOP),
    ENTRY(D3DRS_SCISSORTESTENABLE),
};
// The sampler states accepted inside a sampler block.
constexpr Named kSamplerStates[] = {
    ENTRY(D3DSAMP_ADDRESSU),  ENTRY(D3DSAMP_ADDRESSV),  ENTRY(D3DSAMP_ADDRESSW),
    ENTRY(D3DSAMP_MAGFILTER), ENTRY(D3DSAMP_MINFILTER), ENTRY(D3DSAMP_MIPFILTER),
};
// Values by name; a state also takes a plain decimal number.
constexpr Named kValues[] = {
    {"TRUE", TRUE},           {"FALSE", FALSE},         ENTRY(D3DCULL_NONE),       ENTRY(D3DCULL_CW),
    ENTRY(D3DCULL_CCW),       ENTRY(D3DBLEND_ZERO),     ENTRY(D3DBLEND_ONE),       ENTRY(D3DBLEND_SRCCOLOR),
    ENTRY(D3DBLEND_INVSRCCOLOR), ENTRY(D3DBLEND_SRCALPHA), ENTRY(D3DBLEND_INVSRCALPHA), ENTRY(D3DBLEND_DESTCOLOR),
    ENTRY(D3DBLEND_INVDESTCOLOR), ENTRY(D3DBLENDOP_ADD), ENTRY(D3DCMP_LESSEQUAL),  ENTRY(D3DCMP_ALWAYS),
    ENTRY(D3DTADDRESS_WRAP),  ENTRY(D3DTADDRESS_MIRROR), ENTRY(D3DTADDRESS_CLAMP), ENTRY(D3DTADDRESS_BORDER),
    ENTRY(D3DTEXF_NONE),      ENTRY(D3DTEXF_POINT),     ENTRY(D3DTEXF_LINEAR),
};
#undef ENTRY

// Linear search by exact, case-sensitive name; null when absent.
template <size_t N>
const Named* Lookup(const Named (&table)[N], std::string_view name) {
    for (const Named& entry : table)
        if (name == entry.name) return &entry;
    return nullptr;
}

// Names take precedence; otherwise the whole word must be an unsigned decimal that fits a DWORD.
// '5' gives 5, while '5x', '-1' and '0x10' fail, the last because parsing stops at the 'x'.
bool ParseValue(std::string_view word, DWORD& value) {
    if (const Named* named = Lookup(kValues, word)) {
        value = named->value;
        return true;
    }
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

// ASCII letters, digits and underscore, not starting with a digit: 'main_2' passes, while '2d' and
// 'a-b' fail.
bool IsIdentifier(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Splits on spaces, tabs and carriage returns, and a word that starts with '#' ends the line.
// 'pass main # note' gives {pass, main}, while 'a#b' stays one word.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Holds the text and a cursor. NextLine advances line_ and lineNumber_, which Error uses as the
// message prefix, so helpers that read further lines also move the reported position.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    EffectParseResult Run(EffectDescription& out) {
        // Built locally and moved into out only at the end, so a failed parse leaves out as it
        // was.
        EffectDescription effect;
        enum class Block { Top, Sampler, Technique, Pass } block = Block::Top;
        // The line that opened the current sampler or technique block, reported if the text ends
        // inside it; a pass block keeps its technique's line.
        int blockLine = 0;
        while (NextLine()) {
            const std::vector<std::string_view> w = Words(line_);
            if (w.empty()) continue;
            const std::string_view key = w[0];
            switch (block) {
            case Block::Top:
                if (key == "parameter") {
                    // Helpers report through Complain, which only stores the message; Error then
                    // adds the current line.
                    if (!Parameter(w, effect)) return Error();
                } else if (key == "sampler") {
                    if (!NewName(w, "sampler", effect)) return Error();
                    // The sampler is pushed before its lines are read, so the lines inside the
                    // block edit samplers.back().
                    effect.samplers.push_back({std::string(w[1]), {}, {}});
                    block = Block::Sampler, blockLine = lineNumber_;
                } else if (key == "program") {
                    if (!NewName(w, "program", effect)) return Error();
                    // Program consumes lines up to its own 'end', so the loop resumes after the
                    // program body.
                    if (!Program(std::string(w[1]), effect)) return Error();
                } else if (key == "technique") {
                    if (!NewName(w, "technique", effect)) return Error();
                    effect.techniques.push_back({std::string(w[1]), {}});
                    block = Block::Technique, blockLine = lineNumber_;
                } else {
                    return Fail("unknown keyword '" + std::string(key) + "'");
                }
                break;
            case Block::Sampler: {
                EffectSampler& sampler = effect.samplers.back();
                if (key == "end" && w.size() == 1) {
                    if (sampler.texture.empty()) return Fail("sampler '" + sampler.name + "' names no texture");
                    block = Block::Top;
                } else if (key == "texture") {
                    // The texture must be a texture parameter declared above; a later 'texture'
                    // line replaces an earlier one.
                    const EffectParameter* p = w.size() == 2 ? effect.FindParameter(w[1]) : nullptr;
                    if (!p || p->type != EffectType::Texture)
                        return Fail("'texture' needs the name of a texture parameter declared before");
                    sampler.texture = p->name;
                } else {
                    const Named* state = Lookup(kSamplerStates, key);
                    DWORD value = 0;
                    if (!state) return Fail("unknown sampler state '" + std::string(key) + "'");
                    if (w.size() != 2 || !ParseValue(w[1], value)) return Fail("sampler state needs one value");
                    // States are kept in order with duplicates, and ApplyPass sets them in that
                    // order, so for a repeated state the last value wins.
                    sampler.states.push_back({static_cast<D3DSAMPLERSTATETYPE>(state->value), value});
                }
                break;
            }
            case Block::Technique:
                if (key == "end" && w.size() == 1) {
                    if (effect.techniques.back().passes.empty()) return Fail("technique has no pass");
                    block = Block::Top;
                } else if (key == "pass" && w.size() == 2 && IsIdentifier(w[1])) {
                    effect.techniques.back().passes.push_back({std::string(w[1]), {}, {}, {}});
                    block = Block::Pass;
                } else {
                    return Fail("expected 'pass <name>' or 'end' in a technique");
                }
                break;
            case Block::Pass: {
                EffectPass& pass = effect.techniques.back().passes.back();
                if (key == "end" && w.size() == 1) {
                    // Both programs must be named before 'end'; a repeated vertex or fragment line
                    // replaces the earlier one.
                    if (pass.vertexProgram.empty() || pass.fragmentProgram.empty())
                        return Fail("pass '" + pass.name + "' needs a vertex and a fragment program");
                    block = Block::Technique;
                } else if (key == "vertex" || key == "fragment") {
                    if (w.size() != 2 || !effect.FindProgram(w[1]))
                        return Fail("'" + std::string(key) + "' needs the name of a program declared before");
                    (key == "vertex" ? pass.vertexProgram : pass.fragmentProgram) = std::string(w[1]);
                } else {
                    const Named* state = Lookup(kRenderStates, key);
                    DWORD value = 0;
                    if (!state) return Fail("unknown render state '" + std::string(key) + "'");
                    if (w.size() != 2 || !ParseValue(w[1], value)) return Fail("render state needs one value");
                    pass.renderStates.push_back({static_cast<D3DRENDERSTATETYPE>(state->value), value});
                }
                break;
            }
            }
        }
        // A text that ends inside a block is reported at the line that opened the block.
        if (block != Block::Top) {
            lineNumber_ = blockLine;
            return Fail("block has no 'end'");
        }
        if (effect.techniques.empty()) return Fail("the effect has no technique");
        out = std::move(effect);
        return {true, {}};
    }

private:
    bool NextLine() {
        if (pos_ > text_.size()) return false;
        const size_t end = text_.find('\n', pos_);
        const size_t stop = end == std::string_view::npos ? text_.size() : end;
        line_ = text_.substr(pos_, stop - pos_);
        pos_ = stop + 1;
        ++lineNumber_;
        return true;
    }

    EffectParseResult Fail(const std::string& message) {
        error_ = message;
        return Error();
    }
    // Uses the current lineNumber_ and error_, so a caller that moves the reported line, as
    // Program and Run do, sets lineNumber_ before calling.
    EffectParseResult Error() const {
        return {false, std::string("line ").append(std::to_string(lineNumber_)).append(": ").append(error_)};
    }

    // Stores the message for Error and returns false, so bool helpers can give up in one
    // statement.
    bool Complain(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // Checks the form and then uniqueness across parameters, programs, samplers and techniques, so
    // 'sampler light' fails after 'parameter float light'. Pass names take no part.
    bool NewName(const std::vector<std::string_view>& w, const char* what, const EffectDescription& effect) {
        if (w.size() != 2 || !IsIdentifier(w[1])) return Complain(std::string("expected '") + what + " <name>'");
        const std::string_view name = w[1];
        bool taken = effect.FindParameter(name) || effect.FindProgram(name);
        for (const auto& s : effect.samplers) taken = taken || s.name == name;
        for (const auto& t : effect.techniques) taken = taken || t.name == name;
        return taken ? Complain("the name '" + std::string(name) + "' is already used") : true;
    }

    // parameter <type> <name>[N] [= <floats>]
    bool Parameter(const std::vector<std::string_view>& w, EffectDescription& effect) {
        if (w.size() < 3) return Complain("expected 'parameter <type> <name>'");
        EffectParameter p;
        const std::string_view type = w[1];
        if (type == "float") p.type = EffectType::Float;
        else if (type == "float4") p.type = EffectType::Float4;
        else if (type == "float4x4") p.type = EffectType::Float4x4;
        else if (type == "texture") p.type = EffectType::Texture;
        else return Complain("unknown parameter type '" + std::string(type) + "'");
        std::string_view name = w[2];
        // An array size is written into the name, as in 'bones[4]': from_chars reads the digits
        // after '[' and must stop on the last character, which must be ']'. 'bones[]',
        // 'bones[4]x', 'bones[0]' and 'bones[300]' all fail.
        if (const size_t bracket = name.find('['); bracket != std::string_view::npos) {
            const std::string_view count = name.substr(bracket + 1);
            unsigned n = 0;
            const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
            if (ec != std::errc() || end != count.data() + count.size() - 1 || *end != ']' || n == 0 || n > 256)
                return Complain("array size must be a number from 1 to 256 in brackets");
            if (p.type == EffectType::Texture) return Complain("textures cannot form arrays");
            p.arrayCount = n;
            name = name.substr(0, bracket);
        }
        // The name is checked without its brackets, so a name that is only '[4]' leaves an empty
        // base, which IsIdentifier rejects.
        if (!NewName({w[0], name}, "parameter", effect)) return false;
        p.name = std::string(name);
        // Defaults start as zeros, one per float of every element, e.g. 32 for float4x4 bones[2];
        // a texture gets none.
        const unsigned floats = EffectFloatCount(p.type, p.arrayCount);
        p.defaults.assign(floats, 0.0f);
        if (w.size() > 3) {
            if (w[3] != "=" || p.type == EffectType::Texture) return Complain("only numbers may follow '=' as a default");
            // Exactly that many numbers must follow '=', as in 'parameter float4 tint = 1 0 0 1'.
            if (w.size() - 4 != floats)
                return Complain(std::string("the default of '").append(p.name).append("' needs ")
                                    .append(std::to_string(floats)).append(" numbers"));
            for (size_t i = 4; i < w.size(); ++i) {
                const std::string word(w[i]);
                char* end = nullptr;
                // strtof must consume the whole word, so '1.5' and '2e3' pass while '1,5' fails.
                p.defaults[i - 4] = std::strtof(word.c_str(), &end);
                if (end != word.c_str() + word.size()) return Complain("'" + word + "' is not a number");
            }
        }
        effect.parameters.push_back(std::move(p));
        return true;
    }

    // program <name>, then GLSL lines up to a line that holds only 'end'.
    bool Program(std::string name, EffectDescription& effect) {
        const int startLine = lineNumber_;
        // firstLine is the line after 'program <name>', where the GLSL starts; ProgramSource uses
        // it for its #line directive.
        EffectProgram program{std::move(name), {}, lineNumber_ + 1};
        while (NextLine()) {
            const std::vector<std::string_view> w = Words(line_);
            // The end test uses Words, so ' end ' and 'end # done' close the program, while every
            // other line, '#' directives included, is kept verbatim.
            if (w.size() == 1 && w[0] == "end") {
                effect.programs.push_back(std::move(program));
                return true;
            }
            program.source.append(line_).push_back('\n');
        }
        // The error is reported at the program's opening line rather than at the end of the text.
        lineNumber_ = startLine;
        return Complain("program '" + program.name + "' has no 'end'");
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string_view line_;
    int lineNumber_ = 0;
    std::string error_;
};

}  // namespace

const EffectParameter* EffectDescription::FindParameter(std::string_view name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const EffectProgram* EffectDescription::FindProgram(std::string_view name) const {
    for (const auto& p : programs)
        if (p.name == name) return &p;
    return nullptr;
}

// Floats per element times elements, with an array count of 0 meaning one element: a float4 with 3
// elements gives 12, and a texture gives 0.
unsigned EffectFloatCount(EffectType type, unsigned arrayCount) {
    const unsigned one = type == EffectType::Float ? 1 : type == EffectType::Float4 ? 4 : type == EffectType::Float4x4 ? 16 : 0;
    return one * (arrayCount ? arrayCount : 1);
}

// Each call gets a fresh Parser, so no state carries over between parses.
EffectParseResult ParseEffect(std::string_view text, EffectDescription& out) { return Parser(text).Run(out); }

}  // namespace platform::d3dx9
