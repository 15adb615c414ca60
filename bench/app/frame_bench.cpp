// One frame of the saver at several sizes and settings: AdvanceScene and RenderScene (ended with
// glFinish) of the real application on a simulated full-screen display, and the same draws
// issued by a raw GL program on the same window. Medians over the timed frames; peak memory.
// Then the start-up of the program itself to its first presented frame and its peak memory, next
// to a bare GLX program's (the floor of this machine's GL), and the rate its test window presents
// at. Run headless (SDL_VIDEODRIVER=offscreen) or on an X display.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/saver_app.h"
#include "backend/backend.h"
#include "platform/testing.h"
#include "steering/flock.h"
#include "user/window_surface.h"

namespace {

struct Config {
    int width, height;
    uint32_t jellyfish, particles;
    std::string Name() const {
        return std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(jellyfish) + "/" +
               std::to_string(particles);
    }
};

constexpr float kFrameTime = 1.0f / 60.0f;

// The application of the current configuration, made by its first benchmark and kept for the
// others of the same configuration.
std::unique_ptr<SaverApp> app;
std::string appConfig;
int runs = 0;

void CloseApp() {
    if (!app) return;
    app->ReleaseAllDevices();
    for (UINT i = 0; i < app->monitorCount; ++i)
        if (IsWindow(app->monitors[i].window)) DestroyWindow(app->monitors[i].window);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    globalFlock.Clear();
    app.reset();
}

// The host lowers its thread to idle priority before it makes its windows, and the renderer's
// threads, made with the first GL context, inherit that. All back to normal: the frames are timed
// as those of a foreground program, not as whatever share the machine's other work leaves.
void AllThreadsAtNormalPriority() {
    const sched_param normal{};
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        const pid_t thread = std::stoi(task.path().filename().string());
        if (sched_getscheduler(thread) == SCHED_IDLE) sched_setscheduler(thread, SCHED_OTHER, &normal);
    }
}

SaverApp* OpenApp(const Config& config) {
    if (app && appConfig == config.Name()) return app.get();
    CloseApp();
    // Each run takes the single-instance lock in a directory of its own.
    const auto dir = std::filesystem::temp_directory_path() / ("oceliva-bench-" + std::to_string(getpid())) /
                     std::to_string(++runs);
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    platform::testing::SetRegistryDirectory(dir.string());
    platform::testing::SimulateDisplays({{.rect = {0, 0, config.width, config.height}}});
    platform::testing::SetCommandLineText("oceliva /s");
    app = std::make_unique<SaverApp>();
    appConfig = config.Name();
    if (FAILED(app->Initialize(GetModuleHandleA(nullptr)))) return nullptr;
    AllThreadsAtNormalPriority();
    app->settings.jellyfishCount = config.jellyfish;
    app->settings.particleCount = config.particles;
    app->InitScene();
    app->CreateOutputUnits();
    app->SelectUnit(0);
    app->active = 1;
    if (app->errorMode || !app->device) return nullptr;
    // A few frames, so the strands hang and the particles spread.
    for (int i = 0; i < 30; ++i) {
        app->appTime += kFrameTime;
        app->elapsedTime = kFrameTime;
        app->AdvanceScene();
    }
    return app.get();
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, std::vector<double> ms, double peakMiB) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["fastest_ms"] = ms.front();
    state.counters["peak_MiB"] = peakMiB;
}

// Times each iteration of `frame` and reports the median in ms.
template <typename Frame>
void Timed(benchmark::State& state, Frame frame) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        ms.push_back(MsSince(start));
    }
    Report(state, std::move(ms), PeakMiB());
}

void Advance(benchmark::State& state, Config config) {
    SaverApp* saver = OpenApp(config);
    if (!saver) return state.SkipWithError("no device");
    Timed(state, [&] {
        saver->appTime += kFrameTime;
        saver->elapsedTime = kFrameTime;
        saver->AdvanceScene();
    });
}

void Render(benchmark::State& state, Config config) {
    SaverApp* saver = OpenApp(config);
    if (!saver) return state.SkipWithError("no device");
    Timed(state, [&] {
        saver->RenderScene();
        glFinish();
    });
}

// --- The same draws in raw GL -------------------------------------------------------------

const char* const kStrandVertex = R"(#version 330 core
in vec3 w0; in vec3 w1; in vec3 w2; in float u; in float s;
uniform mat4 m_ms[9]; uniform mat4 viewProj; uniform vec4 veye; uniform float scale;
out float shade;
void main() {
    mat4 m = w0.x * m_ms[0] + w0.y * m_ms[1] + w0.z * m_ms[2] + w1.x * m_ms[3] + w1.y * m_ms[4] +
             w1.z * m_ms[5] + w2.x * m_ms[6] + w2.y * m_ms[7] + w2.z * m_ms[8];
    vec3 p = (vec4(u * u * u, u * u, u, 1.0) * m).xyz / 6.0;
    vec4 pc = vec4(p, 1.0) * viewProj;
    float d = distance(pc.xyz, veye.xyz);
    gl_Position = vec4(pc.xy, 2.0 * pc.z - pc.w, pc.w);
    gl_PointSize = 3.0 * scale * exp2(-0.0005 * d) * (1.0 - 0.6 * s);
    shade = exp2(-0.0045 * d);
})";
const char* const kSpriteFragment = R"(#version 330 core
uniform sampler2D sprite; uniform float intensity;
in float shade; out vec4 colour;
void main() {
    vec4 t = clamp(texture(sprite, gl_PointCoord) * vec4(0.8, 1.0, 2.0, 1.0), 0.0, 1.0);
    colour = clamp(vec4(t.rgb * intensity, t.a), 0.0, 1.0);
})";
const char* const kBellVertex = R"(#version 330 core
in vec3 p0; in vec3 n0; in vec3 p1; in vec3 n1; in vec3 p2; in vec3 n2; in vec2 uv0;
uniform vec3 weights; uniform mat4 world; uniform mat4 wvp; uniform vec4 veye;
out float rim; out vec2 uv;
void main() {
    vec3 p = weights.x * p0 + weights.y * p1 + weights.z * p2;
    vec3 n = normalize(weights.x * n0 + weights.y * n1 + weights.z * n2);
    vec3 pw = (vec4(p, 1.0) * world).xyz;
    float c = dot(normalize(pw - veye.xyz), n * mat3(world));
    float t = 1.0 - c * c; float t2 = t * t; float t8 = t2 * t2 * t2 * t2;
    rim = clamp(t8 * t2, 0.0, 1.0);
    vec4 pc = vec4(p, 1.0) * wvp;
    gl_Position = vec4(pc.xy, 2.0 * pc.z - pc.w, pc.w);
    uv = uv0;
})";
const char* const kBellFragment = R"(#version 330 core
uniform sampler2D sprite; uniform vec4 green;
in float rim; in vec2 uv; out vec4 colour;
void main() {
    vec3 t = texture(sprite, uv).rgb;
    colour = clamp(vec4(rim * (rim * t + (1.0 - rim) * green.rgb), rim), 0.0, 1.0);
})";
const char* const kParticleVertex = R"(#version 330 core
in vec3 position; in float size;
uniform mat4 viewProj; uniform float scale;
void main() {
    vec4 pc = vec4(position, 1.0) * viewProj;
    gl_Position = vec4(pc.xy, 2.0 * pc.z - pc.w, pc.w);
    gl_PointSize = scale * size;
})";
const char* const kParticleFragment = R"(#version 330 core
uniform sampler2D sprite; out vec4 colour;
void main() { colour = texture(sprite, gl_PointCoord) * 0.5; })";

GLuint Program(const char* vertex, const char* fragment, std::initializer_list<const char*> inputs) {
    GLuint program = glCreateProgram();
    for (auto [stage, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    GLuint location = 0;
    for (const char* name : inputs) glBindAttribLocation(program, location++, name);
    glLinkProgram(program);
    return program;
}

void Attribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

void RawGl(benchmark::State& state, Config config) {
    SaverApp* saver = OpenApp(config);
    platform::user::WindowSurface ws{};
    if (!saver || !platform::user::GetWindowSurface(saver->mainWindow, &ws)) return state.SkipWithError("no window");
    static int owner;
    platform::backend::MakeCurrent(ws.surface, &owner);

    const GLuint strandProgram = Program(kStrandVertex, kSpriteFragment, {"w0", "w1", "w2", "u", "s"});
    const GLuint bellProgram = Program(kBellVertex, kBellFragment, {"p0", "n0", "p1", "n1", "p2", "n2", "uv0"});
    const GLuint particleProgram = Program(kParticleVertex, kParticleFragment, {"position", "size"});
    GLuint vaos[3], buffers[5], texture;
    glGenVertexArrays(3, vaos);
    glGenBuffers(5, buffers);

    // The strand buffer: the first strand's own point vertices.
    const auto points = saver->jellyfish[0]->thinTentacles[0]->PointVertices();
    glBindVertexArray(vaos[0]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size_bytes()), points.data(), GL_STATIC_DRAW);
    for (GLuint i = 0; i < 3; ++i) Attribute(i, 3, 44, 12 * i);
    Attribute(3, 1, 44, 36);
    Attribute(4, 1, 44, 40);

    // The bell parts: as many vertices and triangles as the largest set, three keyframe streams.
    UINT vertices = 0, faces = 0;
    for (KeyframeMeshSet* set : saver->jellyfish[0]->body->meshSets) {
        vertices = std::max(vertices, set->vertexCount);
        faces = std::max(faces, set->faceCount);
    }
    std::vector<float> keyframe(size_t(vertices) * 6);
    // A band of small triangles round a dome of the bell's size.
    for (UINT v = 0; v < vertices; ++v) {
        const float a = v * 0.2f, b = 0.3f + v * 0.002f;
        const float p[6] = {20 * std::cos(a) * std::sin(b), 20 * std::cos(b), 20 * std::sin(a) * std::sin(b),
                            std::cos(a) * std::sin(b), std::cos(b), std::sin(a) * std::sin(b)};
        std::copy(p, p + 6, &keyframe[size_t(v) * 6]);
    }
    std::vector<GLushort> indices(size_t(faces) * 3);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = GLushort((i / 3 + i % 3) % vertices);
    std::vector<float> uvs(size_t(vertices) * 2, 0.5f);
    glBindVertexArray(vaos[1]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(keyframe.size() * 4), keyframe.data(), GL_STATIC_DRAW);
    for (GLuint k = 0; k < 3; ++k) {
        Attribute(2 * k, 3, 24, 0);
        Attribute(2 * k + 1, 3, 24, 12);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uvs.size() * 4), uvs.data(), GL_STATIC_DRAW);
    Attribute(6, 2, 8, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);

    // The particles: uploaded before the frame, as the particle system's update (timed with
    // AdvanceScene) leaves them for RenderScene.
    const auto particleCopy = saver->particles->VertexCopy();
    glBindVertexArray(vaos[2]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[4]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<size_t>(particleCopy.size_bytes(), 16)), particleCopy.data(),
                 GL_DYNAMIC_DRAW);
    Attribute(0, 3, 16, 0);
    Attribute(1, 1, 16, 12);

    std::vector<unsigned> texels(64 * 64, 0xFF8080FFu);
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);

    const JellyBody& body = *saver->jellyfish[0]->body;
    for (GLuint p : {strandProgram, particleProgram}) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "viewProj"), 1, GL_TRUE, &body.viewProj._11);
        glUniform1f(glGetUniformLocation(p, "scale"), body.scale);
    }
    glUseProgram(strandProgram);
    glUniform4fv(glGetUniformLocation(strandProgram, "veye"), 1, &body.eye.x);
    const GLint splines = glGetUniformLocation(strandProgram, "m_ms");
    const GLint intensity = glGetUniformLocation(strandProgram, "intensity");
    glUseProgram(bellProgram);
    const GLint worldViewProj = glGetUniformLocation(bellProgram, "wvp");
    const GLint world = glGetUniformLocation(bellProgram, "world");
    const GLint weights = glGetUniformLocation(bellProgram, "weights");
    glUniform4fv(glGetUniformLocation(bellProgram, "veye"), 1, &body.eye.x);
    const float green[4] = {0.265625f, 0.3984375f, 0.53125f, 1.0f};
    glUniform4fv(glGetUniformLocation(bellProgram, "green"), 1, green);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, config.width, config.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_PROGRAM_POINT_SIZE);

    Timed(state, [&] {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBlendFunc(GL_ONE, GL_ONE);
        glUseProgram(strandProgram);
        glBindVertexArray(vaos[0]);
        for (const auto& animal : saver->jellyfish)
            for (const Tentacle* strand : animal->body->tentacles) {
                glUniformMatrix4fv(splines, 9, GL_TRUE, &strand->SplineMatrices()[0]._11);
                glUniform1f(intensity, strand->Intensity());
                glDrawArrays(GL_POINTS, 0, GLsizei(points.size() - 1));
            }
        glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
        glUseProgram(bellProgram);
        glBindVertexArray(vaos[1]);
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& animal : saver->jellyfish) {
                const JellyBody& b = *animal->body;
                glUniformMatrix4fv(worldViewProj, 1, GL_TRUE, &b.worldViewProj._11);
                glUniformMatrix4fv(world, 1, GL_TRUE, &b.world._11);
                glUniform3fv(weights, 1, b.keyframeWeights);
                for (size_t j = 0; j < b.meshSets.size(); ++j)
                    if (pass == 0 || b.glowFlags[j] == 1)
                        glDrawElements(GL_TRIANGLES, GLsizei(b.meshSets[j]->faceCount * 3), GL_UNSIGNED_SHORT, nullptr);
            }
        glBlendFunc(GL_ONE, GL_ONE);
        glUseProgram(particleProgram);
        glBindVertexArray(vaos[2]);
        glDrawArrays(GL_POINTS, 0, GLsizei(particleCopy.size()));
        glFinish();
    });

    glDeleteTextures(1, &texture);
    glDeleteBuffers(5, buffers);
    glDeleteVertexArrays(3, vaos);
    for (GLuint p : {strandProgram, bellProgram, particleProgram}) glDeleteProgram(p);
    // The device's cached GL state no longer holds: its app is not used again.
    CloseApp();
}

// --- Start-up ------------------------------------------------------------------------------

struct Start {
    double ms = -1;  // negative: no frame
    double peakMiB = 0;
};

// The peak of the program's own memory (the rusage of a child counts the parent's too, up to its exec).
double PeakMiBOf(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Runs `program` (the saver: `mode` "/t" a test window, "/s" full screen) with a fresh registry and
// lock, and waits for the capture of its `frame`-th present to be written: the time from the start
// to then, and the program's peak memory until it is ended `holdMs` later. No frame when the
// program ended or wrote nothing within a minute.
Start StartToFrame(const std::filesystem::path& dir, const char* program, const char* mode, int frame, int holdMs) {
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    const std::filesystem::path capture = dir / "first.png";
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setenv("OCELIVA_CAPTURE", capture.c_str(), 1);
        setenv("OCELIVA_CAPTURE_FRAME", std::to_string(frame).c_str(), 1);
        execl(program, program, mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    Start result;
    bool ended = child < 0;
    alignas(inotify_event) char events[4096];
    pollfd ready{watch, POLLIN, 0};
    while (!ended && result.ms < 0 && MsSince(start) < 60000) {
        ended = waitpid(child, nullptr, WNOHANG) == child;
        if (ended || poll(&ready, 1, 100) <= 0) continue;
        const ssize_t length = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len && capture.filename() == event->name) result.ms = MsSince(start);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    if (ended) return result;
    if (result.ms >= 0) usleep(static_cast<useconds_t>(holdMs) * 1000);
    result.peakMiB = PeakMiBOf(child);
    if (kill(child, SIGTERM) == 0) waitpid(child, nullptr, 0);
    return result;
}

std::filesystem::path BenchDirectory() {
    return std::filesystem::temp_directory_path() / ("oceliva-bench-" + std::to_string(getpid()));
}

// Launch to the first present, and the peak memory of the run `holdMs` after it.
void StartUp(benchmark::State& state, const char* program, const char* mode, int holdMs) {
    std::vector<double> ms;
    double peakMiB = 0;
    for (auto _ : state) {
        const auto runDir = BenchDirectory() / ("start-" + std::to_string(++runs));
        const Start run = StartToFrame(runDir, program, mode, 1, holdMs);
        std::filesystem::remove_all(runDir);
        if (run.ms < 0) return state.SkipWithError("the program showed no frame");
        state.SetIterationTime(run.ms / 1000);
        ms.push_back(run.ms);
        peakMiB = std::max(peakMiB, run.peakMiB);
    }
    Report(state, std::move(ms), peakMiB);
}

// Presents a second of the test window as it paces them: the 30th and the 150th presents of
// separate launches, medians apart. Never above the display's refresh rate.
void TestWindowRate(benchmark::State& state) {
    constexpr int kFirst = 30, kLast = 150;
    std::vector<double> first, last;
    for (auto _ : state) {
        for (auto [frame, times] : {std::pair{kFirst, &first}, std::pair{kLast, &last}}) {
            const auto runDir = BenchDirectory() / ("rate-" + std::to_string(++runs));
            const Start run = StartToFrame(runDir, OCELIVA_PROGRAM, "/t", frame, 0);
            std::filesystem::remove_all(runDir);
            if (run.ms < 0) return state.SkipWithError("the program showed no frame");
            times->push_back(run.ms);
        }
        state.SetIterationTime((last.back() - first.back()) / 1000);
    }
    std::sort(first.begin(), first.end());
    std::sort(last.begin(), last.end());
    const double span = last[last.size() / 2] - first[first.size() / 2];
    state.counters["presents_per_s"] = span > 0 ? (kLast - kFirst) * 1000.0 / span : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Config configs[] = {{1280, 720, 1, 8000},   {1280, 720, 8, 8000},   {1280, 720, 64, 20000},
                              {1920, 1080, 1, 8000},  {1920, 1080, 8, 8000},  {1920, 1080, 64, 20000}};
    for (const Config& c : configs) {
        const int iterations = c.jellyfish == 64 ? 10 : 40;
        benchmark::RegisterBenchmark(("AdvanceScene/" + c.Name()).c_str(), Advance, c)
            ->Iterations(iterations)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RenderScene/" + c.Name()).c_str(), Render, c)
            ->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("RawGl/" + c.Name()).c_str(), RawGl, c)
            ->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("StartUp/test-window", StartUp, OCELIVA_PROGRAM, "/t", 0)
        ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    // On a 1280 x 720 X display (xvfb-run, SDL_VIDEODRIVER unset) this is the full-screen start,
    // and the floor under it: a bare GLX program's first frame and its renderer's memory.
    benchmark::RegisterBenchmark("StartUp/full-screen-to-10s", StartUp, OCELIVA_PROGRAM, "/s", 10000)
        ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/gl-floor-to-10s", StartUp, OCELIVA_GL_FLOOR, nullptr, 10000)
        ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TestWindowRate", TestWindowRate)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Before the statics go: a filter may have left an application open.
    CloseApp();
    benchmark::Shutdown();
    return 0;
}
