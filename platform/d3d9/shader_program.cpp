/*
 * Builds GL programs from vertex and fragment sources and keeps a CPU copy of their float and
 * sampler uniforms. Create wraps the vertex source so D3D depth and point sizes come out right,
 * binds the vertex input names to fixed attribute locations, links, and gives each supported
 * uniform a slice of values_. SetFloats and SetSamplerStage write into that copy and queue changed
 * uniforms once each; UploadChanges then sends the queued ones with glUniform, which writes to the
 * program currently in use. The destructor tells Device to drop the program and clears the cached
 * binding.
 */
#include "d3d9/shader_program.h"

#include <epoxy/gl.h>

#include <cstring>

#include "d3d9/device.h"
#include "d3d9/gl_state.h"
#include "d3d9/vertex_input.h"

namespace platform::d3d9 {
namespace {

// Set by every compile and cleared by ReleaseCompiler, so callers can tell whether a release would
// do anything.
bool g_compilerHeld = false;

// A #version line of the source is blanked (its line count kept) so the layer's comes first.
std::string WithoutVersion(std::string_view source) {
    std::string s(source);
    size_t start = s.find_first_not_of(" \t\r\n");
    // Only a #version that is the first non-blank token is removed; the newline after it stays.
    if (start != std::string::npos && s.compare(start, 8, "#version") == 0) {
        size_t end = s.find('\n', start);
        s.replace(start, (end == std::string::npos ? s.size() : end) - start, "");
    }
    return s;
}

std::string VertexWrapper(std::string_view source) {
    // The define renames the source's main so the wrapper's main can call it, and the #line makes
    // compile errors give the source's own line numbers.
    std::string s = "#version 330 core\n#define main d3d9_vertex_main\n#line 1\n" + WithoutVersion(source);
    s += "\n#undef main\nvoid main() {\n    d3d9_vertex_main();\n";
    // D3D clip space has 0 <= z <= w; GL's has -w <= z <= w.
    s += "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n";
    // The clamp is only added when the source mentions gl_PointSize; its upper bound is the
    // implementation limit.
    if (source.find("gl_PointSize") != std::string_view::npos)
        s += "    gl_PointSize = clamp(gl_PointSize, 1.0, " + std::to_string(Limits().maxPointSize) + ");\n";
    s += "}\n";
    return s;
}

std::string Log(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        program ? glGetProgramInfoLog(object, length, nullptr, log.data())
                : glGetShaderInfoLog(object, length, nullptr, log.data());
        // Trims at the first terminator, so the terminator GL writes at the end of the log is
        // dropped.
        log.resize(std::strlen(log.c_str()));
    }
    return log;
}

GLuint Compile(GLenum stage, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    g_compilerHeld = true;
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The error names the stage, for example "vertex program: " followed by the compiler log.
        if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " program: " + Log(shader, false);
        glDeleteShader(shader);
        // A failed compile returns 0, and the shader object has already been deleted.
        return 0;
    }
    return shader;
}

// A sampler takes one slot, which holds its stage number; any other type returns 0, so Create
// skips that uniform.
size_t FloatsOf(GLenum type) {
    switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT4: return 16;
    case GL_SAMPLER_2D: return 1;
    default: return 0;
    }
}

}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::Create(std::string_view vertexSource, std::string_view fragmentSource,
                                                     std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, VertexWrapper(vertexSource), error);
    if (!vs) return nullptr;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, "#version 330 core\n#line 1\n" + WithoutVersion(fragmentSource), error);
    if (!fs) {
        // The vertex shader is deleted here so a failed fragment compile leaves nothing behind.
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vs);
    glAttachShader(name, fs);
    // Attribute locations are bound before linking, because the bindings only take effect when the
    // program is linked.
    for (int location = 0; location < kVertexInputCount; ++location)
        glBindAttribLocation(name, location, kVertexInputNames[location]);
    glLinkProgram(name);
    // The shaders can be deleted once linked; the program keeps working with its linked code.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "link: " + Log(name, true);
        glDeleteProgram(name);
        return nullptr;
    }
    std::unique_ptr<ShaderProgram> program(new ShaderProgram(name));
    GLint count = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char text[256];
        GLint size = 0;
        GLenum type = 0;
        // Names are read into a 256-byte buffer, so a longer name is cut short.
        glGetActiveUniform(name, static_cast<GLuint>(i), sizeof(text), nullptr, &size, &type, text);
        size_t floats = FloatsOf(type);
        if (floats == 0) continue;
        std::string uniformName = text;
        // Arrays are listed as their first element, so a name like "c[0]" is stored as "c".
        if (uniformName.size() > 3 && uniformName.compare(uniformName.size() - 3, 3, "[0]") == 0)
            uniformName.resize(uniformName.size() - 3);
        // For example, a vec4 array "c" of 256 elements gets floatCount 1024 and an offset equal
        // to the values_ size before it, so each uniform owns the next contiguous slice.
        Uniform u{uniformName, glGetUniformLocation(name, text), type, size, program->values_.size(),
                  floats * static_cast<size_t>(size), false};
        program->values_.resize(program->values_.size() + u.floatCount, 0.0f);
        program->uniforms_.push_back(std::move(u));
    }
    return program;
}

bool ShaderProgram::CompilerHeld() { return g_compilerHeld; }

void ShaderProgram::ReleaseCompiler() {
    g_compilerHeld = false;
    // The release call is only made on GL 4.1 or later, or when the extension that adds it is
    // present.
    if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
}

ShaderProgram::ShaderProgram(unsigned name) : name_(name) {}

ShaderProgram::~ShaderProgram() {
    Device::ForgetProgram(this);
    // Marking the cache unknown means a later program given the same GL name is still bound for
    // real.
    if (Gl().program == name_) Gl().program = GlState::kUnknown;
    glDeleteProgram(name_);
}

int ShaderProgram::FindUniform(std::string_view name) const {
    for (size_t i = 0; i < uniforms_.size(); ++i)
        if (uniforms_[i].name == name) return static_cast<int>(i);
    // A linear search by name; -1 when the program has no such uniform, which the setters then
    // ignore.
    return -1;
}

void ShaderProgram::SetFloats(int uniform, const float* values, UINT count) {
    if (uniform < 0 || static_cast<size_t>(uniform) >= uniforms_.size() || !values) return;
    Uniform& u = uniforms_[static_cast<size_t>(uniform)];
    if (u.type == GL_SAMPLER_2D) return;
    // At most floatCount values are taken. For example, 20 values sent to a mat4 copy only 16, and
    // a count of 0 changes nothing.
    size_t n = count < u.floatCount ? count : u.floatCount;
    float* target = values_.data() + u.offset;
    // Values identical to the stored ones neither mark the uniform nor queue it again.
    if (std::memcmp(target, values, n * sizeof(float)) == 0) return;
    std::memcpy(target, values, n * sizeof(float));
    // The dirty flag keeps each index in dirty_ at most once.
    if (!u.dirty) {
        u.dirty = true;
        dirty_.push_back(uniform);
    }
}

void ShaderProgram::SetSamplerStage(int uniform, UINT stage) {
    if (uniform < 0 || static_cast<size_t>(uniform) >= uniforms_.size()) return;
    Uniform& u = uniforms_[static_cast<size_t>(uniform)];
    if (u.type != GL_SAMPLER_2D || stage >= kTextureStages) return;
    // The stage is kept as a float in the uniform's one slot and turned back into an integer on
    // upload.
    values_[u.offset] = static_cast<float>(stage);
    if (!u.dirty) {
        u.dirty = true;
        dirty_.push_back(uniform);
    }
}

void ShaderProgram::UploadChanges() {
    for (int index : dirty_) {
        Uniform& u = uniforms_[static_cast<size_t>(index)];
        u.dirty = false;
        const float* v = values_.data() + u.offset;
        switch (u.type) {
        case GL_FLOAT: glUniform1fv(u.location, u.arraySize, v); break;
        case GL_FLOAT_VEC2: glUniform2fv(u.location, u.arraySize, v); break;
        case GL_FLOAT_VEC3: glUniform3fv(u.location, u.arraySize, v); break;
        case GL_FLOAT_VEC4: glUniform4fv(u.location, u.arraySize, v); break;
        // Matrices are uploaded transposed, so each group of four stored floats fills a row rather
        // than a column.
        case GL_FLOAT_MAT4: glUniformMatrix4fv(u.location, u.arraySize, GL_TRUE, v); break;
        case GL_SAMPLER_2D: glUniform1i(u.location, static_cast<GLint>(v[0])); break;
        default: break;
        }
    }
    // All flags were cleared above, so the next change to any uniform queues it again.
    dirty_.clear();
}

}  // namespace platform::d3d9

namespace platform::d3d9 {

void SetShaderProgram(IDirect3DDevice9* device, ShaderProgram* program) {
    // A null device is ignored; GetShaderProgram returns null for one.
    if (device) static_cast<Device*>(device)->SetProgram(program);
}

ShaderProgram* GetShaderProgram(IDirect3DDevice9* device) {
    return device ? static_cast<Device*>(device)->Program() : nullptr;
}

}  // namespace platform::d3d9
