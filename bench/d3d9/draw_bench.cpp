// One frame of the scene's heaviest draw pattern, through the device and through raw GL, on the
// same 1280 x 720 window: 64 x 44 point-list draws of 255 sprites, each with its own nine
// matrices, then 20000 particle sprites rewritten from memory. Both share the same programs.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "d3d9/shader_program.h"
#include "platform/d3d9.h"
#include "platform/windows.h"
#include "user/window_surface.h"

namespace {

// The frame size matches the benchmark window and is the viewport the raw GL path sets. With these
// counts each frame makes 64 x 44 = 2816 strand draws, followed by one particle draw of 20000
// points.
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kStrands = 64 * 44, kSprites = 255, kParticles = 20000;

// Vertex programs in D3D form (row vectors, clip z 0..1); the raw GL copy adds the z fix itself.
const char* const kStrandVertex = R"(
in vec3 POSITION0; in vec3 POSITION1; in vec3 POSITION2; in float TEXCOORD0; in float TEXCOORD1;
uniform mat4 m_ms[9];
uniform mat4 viewProjection;
void main() {
    mat4 m = m_ms[int(TEXCOORD0 * 8.0)];
    vec4 p = vec4(POSITION0 + POSITION1 * TEXCOORD1 + POSITION2 * TEXCOORD1 * TEXCOORD1, 1.0) * m;
    gl_Position = p * viewProjection;
    gl_PointSize = 3.0 * (1.0 - 0.6 * TEXCOORD0);
})";
// This program draws a particle at its position unchanged apart from viewProjection. Its point
// size grows with TEXCOORD0, so the particle values 0, 0.5, 1, 1.5 and 2 give sizes of 2 to 4
// pixels.
const char* const kParticleVertex = R"(
in vec3 POSITION0; in float TEXCOORD0;
uniform mat4 viewProjection;
void main() {
    gl_Position = vec4(POSITION0, 1.0) * viewProjection;
    gl_PointSize = 2.0 + TEXCOORD0;
})";
// The colour is scaled well below one. Every draw is blended additively, so overlapping sprites
// brighten the frame gradually rather than saturating it at once.
const char* const kSpriteFragment = R"(
uniform sampler2D sprite;
out vec4 colour;
void main() { colour = texture(sprite, gl_PointCoord) * vec4(0.1, 0.12, 0.15, 1.0); })";

struct Scene {
    // 11 floats make a 44-byte vertex. That 44 is the stride both paths use, with the three
    // positions at byte offsets 0, 12 and 24 and the two texcoords at 36 and 40.
    std::vector<float> strand;     // 256 vertices of 11 floats
    // One strand's nine matrices take 9 x 16 = 144 floats, so strand k starts at float k * 144.
    std::vector<float> matrices;   // kStrands x 9 row-major matrices
    // A particle holds x, y and z followed by the size term the particle program reads as
    // TEXCOORD0, 16 bytes in all.
    std::vector<float> particles;  // kParticles x 4 floats
    float viewProjection[16];
    std::vector<DWORD> texels;     // 16 x 16 sprite
};

const Scene& TheScene() {
    // The scene is built on the first call only and then shared, unchanged, by both frame
    // benchmarks, so both draw identical data.
    static const Scene scene = [] {
        Scene s;
        for (int i = 0; i < 256; ++i) {
            float t = i / 255.0f;
            // Each vertex has POSITION0 = (0, -t, 0), POSITION1 = (0.01, 0, 0), POSITION2 = (0, 0,
            // 0.01) and both texcoords equal to t. For i = 128, t is about 0.502, so the strand
            // program picks matrix int(4.016) = 4 and a point size of about 2.1.
            s.strand.insert(s.strand.end(), {0.0f, -t, 0.0f, 0.01f, 0.0f, 0.0f, 0.0f, 0.0f, 0.01f, t, t});
        }
        for (int k = 0; k < kStrands; ++k)
            for (int m = 0; m < 9; ++m) {
                // These spread the strands over about -1..1. For k = 1, x = 37 / 50 - 1 = -0.26
                // and y = 53 / 48 - 1, about 0.104. Neither value depends on m.
                const float x = ((k * 37) % 101) / 50.0f - 1.0f, y = ((k * 53) % 97) / 48.0f - 1.0f;
                // The matrix scales by 0.5 and puts its translation in the fourth row, as the
                // row-vector product p * m in the shader needs. Each of the nine matrices is
                // raised 0.01 further in y.
                const float matrix[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, x, y + 0.01f * m, 0.5f, 1};
                s.matrices.insert(s.matrices.end(), matrix, matrix + 16);
            }
        // For i = 1 the particle sits at x = 1919 / 1000 - 1 = 0.919, and its size term is (1 % 5)
        // * 0.5 = 0.5.
        for (int i = 0; i < kParticles; ++i)
            s.particles.insert(s.particles.end(), {((i * 7919) % 2000) / 1000.0f - 1.0f,
                                                   ((i * 104729) % 2000) / 1000.0f - 1.0f, 0.5f, (i % 5) * 0.5f});
        // Because viewProjection is the identity, the transformed positions are already clip
        // coordinates.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(s.viewProjection, identity, sizeof(identity));
        // Each texel has alpha 0xFF and equal red, green and blue bytes set to i. For example, i =
        // 16 gives 0xFF101010, so the texture is a grey ramp.
        for (int i = 0; i < 256; ++i) s.texels.push_back(0xFF000000u | (i * 0x010101u));
        return s;
    }();
    return scene;
}

HWND BenchWindow() {
    // The window is created once and reused by all four benchmarks. The class is registered only
    // on that first call.
    static HWND window = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "D3d9Bench";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "D3d9Bench", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                               nullptr, nullptr);
    }();
    return window;
}

// A windowed device on the benchmark window, presenting without waiting for the display.
IDirect3DDevice9* WindowDevice(IDirect3D9* d3d) {
    // The device presents into the benchmark window at the same 1280 x 720. It uses a copy swap
    // and does not wait for the display between frames.
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.hDeviceWindow = BenchWindow();
    pp.Windowed = TRUE;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    // A null d3d and a failed CreateDevice both end in nullptr. The callers then skip the
    // benchmark.
    if (!d3d || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, BenchWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
        return nullptr;
    return device;
}

void DeviceFrames(benchmark::State& state) {
    const Scene& scene = TheScene();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* device = WindowDevice(d3d);
    if (!device) {
        state.SkipWithError("no device");
        return;
    }
    // These offsets and the stream stride of 44 must agree with the 11-float strand vertex.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
        {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 2},
        {0, 36, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 40, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    device->CreateVertexDeclaration(elements, &declaration);
    IDirect3DVertexBuffer9 *strand = nullptr, *particles = nullptr;
    void* data = nullptr;
    // The strand buffer holds 256 x 11 x 4 = 11264 bytes. It is filled once here, while the
    // particle buffer is left empty until each frame writes to it.
    device->CreateVertexBuffer(static_cast<UINT>(scene.strand.size() * 4), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &strand, nullptr);
    strand->Lock(0, 0, &data, 0);
    std::memcpy(data, scene.strand.data(), scene.strand.size() * 4);
    strand->Unlock();
    // This buffer is 20000 x 16 = 320000 bytes. Its vertex format code is the same one the frame
    // later passes to SetFVF.
    device->CreateVertexBuffer(kParticles * 16, D3DUSAGE_WRITEONLY, 0x30102, D3DPOOL_MANAGED, &particles, nullptr);
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    std::memcpy(locked.pBits, scene.texels.data(), scene.texels.size() * 4);
    texture->UnlockRect(0);

    std::string error;
    auto strandProgram = platform::d3d9::ShaderProgram::Create(kStrandVertex, kSpriteFragment, &error);
    auto particleProgram = platform::d3d9::ShaderProgram::Create(kParticleVertex, kSpriteFragment, &error);
    // The m_ms location is looked up once. Each of the 2816 per-strand uploads reuses it.
    const int matrices = strandProgram->FindUniform("m_ms");
    // viewProjection is set once on each program before the loop. Only the strand matrices change
    // inside a frame.
    strandProgram->SetMatrix(strandProgram->FindUniform("viewProjection"), scene.viewProjection);
    particleProgram->SetMatrix(particleProgram->FindUniform("viewProjection"), scene.viewProjection);

    for (auto _ : state) {
        // All render, sampler and stream state is set again every frame, so the timed frame
        // includes the cost of setting that state.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // ONE/ONE blending adds each sprite to the target. The raw GL path sets the same
        // glBlendFunc.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        device->SetTexture(0, texture);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        device->SetVertexDeclaration(declaration);
        device->SetStreamSource(0, strand, 0, 44);
        platform::d3d9::SetShaderProgram(device, strandProgram.get());
        for (int k = 0; k < kStrands; ++k) {
            // Strand k's nine matrices start at float k * 144; for k = 2 that is float 288.
            strandProgram->SetMatrixArray(matrices, &scene.matrices[static_cast<size_t>(k) * 144], 9);
            // Each strand draws 255 points, starting at vertex 0 of the shared strand buffer.
            device->DrawPrimitive(D3DPT_POINTLIST, 0, kSprites);
        }
        // Locking offset 0 with size 0 locks the whole buffer. All 320000 bytes are rewritten from
        // the scene on every frame.
        particles->Lock(0, 0, &data, 0);
        std::memcpy(data, scene.particles.data(), kParticles * 16);
        particles->Unlock();
        platform::d3d9::SetShaderProgram(device, particleProgram.get());
        // The particle stream replaces the strand declaration, with a 16-byte stride matching four
        // floats per particle.
        device->SetFVF(0x30102);
        device->SetStreamSource(0, particles, 0, 16);
        device->DrawPrimitive(D3DPT_POINTLIST, 0, kParticles);
        // The layer's program is cleared before the scene ends, so the frame does not leave a
        // program set.
        platform::d3d9::SetShaderProgram(device, nullptr);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // glFinish waits for the GL commands queued on the current context. The real time measured
        // then covers the rendering and not just its submission.
        glFinish();
    }
    // The objects are released in the reverse order of their creation, with the device and d3d
    // last.
    texture->Release();
    particles->Release();
    strand->Release();
    declaration->Release();
    device->Release();
    d3d->Release();
}

// The vertex source's main is renamed to user_main by a macro, and a new main calls it and then
// remaps depth. z' = 2z - w sends D3D's 0..w range to GL's -w..w, so z = 0 becomes -w and z = w
// stays w.
GLuint RawProgram(const char* vertex, const char* fragment) {
    // The same sources, with what the layer adds written out by hand.
    std::string vs = std::string("#version 330 core\n#define main user_main\n") + vertex +
                     "\n#undef main\nvoid main() { user_main(); gl_Position.z = 2.0 * gl_Position.z - gl_Position.w; }\n";
    std::string fs = std::string("#version 330 core\n") + fragment;
    GLuint program = glCreateProgram();
    for (auto [stage, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint shader = glCreateShader(stage);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Deleting an attached shader only marks it for deletion. The shader lives on until the
        // program that holds it is deleted.
        glDeleteShader(shader);
    }
    const char* names[] = {"POSITION0", "POSITION1", "POSITION2"};
    // Locations must be bound before glLinkProgram to take effect. The positions get 0, 1 and 2
    // and the texcoords 6 and 7, which the vertex arrays below must use.
    for (GLuint i = 0; i < 3; ++i) glBindAttribLocation(program, i, names[i]);
    glBindAttribLocation(program, 6, "TEXCOORD0");
    glBindAttribLocation(program, 7, "TEXCOORD1");
    glLinkProgram(program);
    return program;
}

void RawGlFrames(benchmark::State& state) {
    const Scene& scene = TheScene();
    platform::user::WindowSurface ws{};
    // The window surface is fetched through the platform layer. If there is no window or no
    // surface, the benchmark is skipped.
    if (!BenchWindow() || !platform::user::GetWindowSurface(BenchWindow(), &ws)) {
        state.SkipWithError("no window");
        return;
    }
    // owner is static, so the MakeCurrent here and the one after cleanup pass the same address.
    static int owner;
    platform::backend::MakeCurrent(ws.surface, &owner);
    GLuint strandProgram = RawProgram(kStrandVertex, kSpriteFragment);
    GLuint particleProgram = RawProgram(kParticleVertex, kSpriteFragment);
    GLuint vaos[2], buffers[2], texture;
    glGenVertexArrays(2, vaos);
    glGenBuffers(2, buffers);
    glBindVertexArray(vaos[0]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.strand.size() * 4), scene.strand.data(), GL_STATIC_DRAW);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        // Positions 0, 1 and 2 read 12 floats' worth of bytes apart: offsets 0, 12 and 24 in each
        // 44-byte vertex.
        glVertexAttribPointer(i, 3, GL_FLOAT, GL_FALSE, 44, reinterpret_cast<void*>(static_cast<uintptr_t>(12 * i)));
    }
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(6 + i);
        // Locations 6 and 7 read the two texcoords at offsets 36 and 40.
        glVertexAttribPointer(6 + i, 1, GL_FLOAT, GL_FALSE, 44, reinterpret_cast<void*>(static_cast<uintptr_t>(36 + 4 * i)));
    }
    glBindVertexArray(vaos[1]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    // Passing a null pointer only allocates the 320000 bytes. The frame loop fills the buffer on
    // each iteration.
    glBufferData(GL_ARRAY_BUFFER, kParticles * 16, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(6);
    // TEXCOORD0 for a particle is the fourth float, at byte 12.
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(12));
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, scene.texels.data());
    // The mipmaps are needed because the minifying filter set next samples between mip levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint matrices = glGetUniformLocation(strandProgram, "m_ms");
    for (GLuint p : {strandProgram, particleProgram}) {
        glUseProgram(p);
        // GL_TRUE makes GL read the 16 floats as rows, the same as for the strand matrices
        // uploaded each frame.
        glUniformMatrix4fv(glGetUniformLocation(p, "viewProjection"), 1, GL_TRUE, scene.viewProjection);
    }
    glEnable(GL_PROGRAM_POINT_SIZE);
    // This puts gl_PointCoord's origin at each sprite's top-left corner.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_UPPER_LEFT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Framebuffer 0 with a full-size viewport draws straight into the window's own framebuffer.
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);

    for (auto _ : state) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(strandProgram);
        glBindVertexArray(vaos[0]);
        for (int k = 0; k < kStrands; ++k) {
            // A single call uploads all nine matrices of strand k to the m_ms array.
            glUniformMatrix4fv(matrices, 9, GL_TRUE, &scene.matrices[static_cast<size_t>(k) * 144]);
            glDrawArrays(GL_POINTS, 0, kSprites);
        }
        glBindVertexArray(vaos[1]);
        // The array buffer binding is not part of vertex array state, so it is bound explicitly
        // before the store is specified again.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        // The whole store is re-specified with the scene's particles each frame, like the device
        // path's lock and copy.
        glBufferData(GL_ARRAY_BUFFER, kParticles * 16, scene.particles.data(), GL_DYNAMIC_DRAW);
        glUseProgram(particleProgram);
        glDrawArrays(GL_POINTS, 0, kParticles);
        // The frame is shown on the window surface through the platform backend rather than
        // through the device.
        platform::backend::Present(ws.surface, 0);
        glFinish();
    }
    // Only GL objects are deleted here; the window and its surface stay for the other benchmarks.
    glDeleteTextures(1, &texture);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(2, vaos);
    glDeleteProgram(strandProgram);
    glDeleteProgram(particleProgram);
    // The device layer's cached state no longer holds.
    platform::backend::MakeCurrent(ws.surface, &owner);
}

// What the device's own framebuffer costs: a cleared frame copied to the window and shown,
// against a frame cleared in the window's framebuffer itself.
void DevicePresent(benchmark::State& state) {
    // Only a clear and a present are timed here. The same device setup is used as for the frame
    // benchmark, but without any scene.
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* device = WindowDevice(d3d);
    if (!device) {
        state.SkipWithError("no device");
        return;
    }
    // Each iteration clears the device's target, presents it to the window, and waits on glFinish.
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        glFinish();
    }
    device->Release();
    d3d->Release();
}

// This benchmark is the raw side of the comparison: it clears the window's framebuffer directly
// and presents it.
void RawGlPresent(benchmark::State& state) {
    platform::user::WindowSurface ws{};
    if (!BenchWindow() || !platform::user::GetWindowSurface(BenchWindow(), &ws)) {
        state.SkipWithError("no window");
        return;
    }
    static int owner;
    for (auto _ : state) {
        // Making the context current inside the loop makes that cost part of every timed frame.
        platform::backend::MakeCurrent(ws.surface, &owner);
        // Framebuffer 0 and a disabled scissor make the clear cover the whole window, whatever
        // state the other benchmarks left behind.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        platform::backend::Present(ws.surface, 0);
        glFinish();
    }
}

// The function receives the times of the five repetitions and returns the smallest.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

// Real time is used because glFinish waits on the GPU, which CPU time would not count. Each
// benchmark runs five times and also reports the fastest run.
BENCHMARK(RawGlFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ComputeStatistics("min", Fastest);
BENCHMARK(DeviceFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ComputeStatistics("min", Fastest);
BENCHMARK(RawGlPresent)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ComputeStatistics("min", Fastest);
BENCHMARK(DevicePresent)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ComputeStatistics("min", Fastest);
// BENCHMARK_MAIN supplies main, which runs the four benchmarks registered above.
BENCHMARK_MAIN();
