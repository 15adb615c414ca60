// The scene's simulation work per frame at the heaviest settings: 20000 particles stepped over the
// six fields of the scene and their vertices filled, and 64 jellyfish x 44 strands updated after
// sampling the fields at their 8 joints. No device: the upload goes into a plain array.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "scene/particle_system.h"
#include "scene/radial_force.h"
#include "scene/tentacle.h"
#include "scene/uniform_force.h"
#include "scene/vortex_force.h"
#include "steering/random.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts every allocation, to show that a frame makes none. GCC cannot see that these replacements
// pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// One step of simulated time, a 60th of a second. It advances the fields' clock `t` each frame,
// goes to the particle update, and scales the force sums that become strand offsets.
constexpr float kDt = 1.0f / 60.0f;
// Each of the 64 jellyfish gets 32 thin and 12 oral strands, 44 in all, so a frame updates 2816
// strands.
constexpr int kJellyfish = 64;
constexpr int kThin = 32;
constexpr int kOral = 12;

// The application's six fields, moved along their paths of time every frame.
struct Scene {
    // Holds four vortices, a uniform upward force added right after the second vortex, and one
    // radial force. Raw pointers are taken before each `std::move`, because the `unique_ptr` is
    // empty afterwards. The uniform force keeps no pointer, so `MoveFields` never changes it.
    explicit Scene(uint32_t particleCount) : particles(particleCount, 115.0f) {
        const struct {
            D3DXVECTOR3 axis;
            float strength;
        } vortices[] = {{{-20, 0, 0}, 0.125f}, {{20, 0, 0}, -0.075f}, {{0, -20, 0}, -0.1375f}, {{0, 15, 0}, 0.125f}};
        for (int i = 0; i < 4; ++i) {
            auto v = std::make_unique<VortexForce>();
            v->SetAxisPoint(vortices[i].axis);
            v->SetStrength(vortices[i].strength);
            vortex[i] = v.get();
            particles.Forces().PushFront(std::move(v));
            if (i == 1) {
                auto u = std::make_unique<UniformForce>();
                u->SetDirection({0, 1, 0});
                particles.Forces().PushFront(std::move(u));
            }
        }
        auto r = std::make_unique<RadialForce>();
        r->SetStrength(0.1f);
        radial = r.get();
        particles.Forces().PushFront(std::move(r));
    }

    // Each field's position depends only on `t`. For example, at t = 0 vortex 0 sits at (25·0 −
    // 20, 20·1 − 50, 0) = (−20, −30, 0) and the radial centre at (0, 15, −25).
    void MoveFields(double t) {
        // The paths are computed in double; this narrows each coordinate to the float that
        // `D3DXVECTOR3` holds.
        auto f = [](double v) { return static_cast<float>(v); };
        vortex[0]->SetAxisPoint({f(25 * std::sin(0.35 * t) - 20), f(20 * std::cos(0.25 * t) - 50), 0});
        vortex[1]->SetAxisPoint({f(20 * std::sin(0.125 * t) - 20), f(-35 * std::cos(0.45 * t) - 50), 0});
        vortex[2]->SetAxisPoint({f(30 * std::sin(0.525 * t)), f(-25 * std::cos(0.45 * t) - 70), 0});
        vortex[3]->SetAxisPoint({f(10 * std::sin(0.3525 * t)), f(25 * std::cos(0.145 * t) - 35), 0});
        radial->SetCentre({f(20 * std::sin(0.3525 * t)), f(15 * std::cos(0.145 * t)), f(-25 * std::cos(0.245 * t))});
    }

    ParticleSystem particles;
    VortexForce* vortex[4] = {};
    RadialForce* radial = nullptr;
};

struct Strands {
    Strands() {
        // The generator is seeded with a fixed value before any strand is built.
        steering::srand(12345);
        // Each jellyfish's strands are stored as 32 thin ones followed by 12 oral ones. `Frame`
        // recovers the jellyfish and slot from that order.
        for (int j = 0; j < kJellyfish; ++j) {
            for (int i = 0; i < kThin; ++i) strands.push_back(std::make_unique<Tentacle>(256, 8, 1.0f, 2.0f, 170.0f, 0.1f));
            for (int i = 0; i < kOral; ++i) strands.push_back(std::make_unique<Tentacle>(512, 8, 5.0f, 8.0f, 170.0f, 0.4f));
        }
    }

    // The body's part of a frame: force samples at the joints (a strand's eight in one batch, or one
    // call each), then the chain update from an anchor on a ring that drifts and turns with time.
    void Frame(const ForceList& forces, double t, bool batch = true) {
        for (size_t s = 0; s < strands.size(); ++s) {
            Tentacle& strand = *strands[s];
            // For example, s = 100 gives jellyfish 2, slot 12, a thin strand with factor 0.2. s =
            // 120 gives slot 32, an oral strand with factor 0.5.
            const int jelly = static_cast<int>(s) / (kThin + kOral);
            const int slot = static_cast<int>(s) % (kThin + kOral);
            const float factor = slot < kThin ? 0.2f : 0.5f;
            const auto offsets = strand.Offsets();
            // Both branches write into the span from `Offsets`, scaled by `kDt` times the factor.
            // The batch branch sums at all joints in one call, and the other branch makes one call
            // per joint.
            if (batch) {
                forces.SumAt(strand.JointCopy(), offsets);
                for (D3DXVECTOR3& o : offsets) o *= kDt * factor;
            } else {
                for (size_t j = 0; j < offsets.size(); ++j) offsets[j] = forces.SumAt(strand.JointCopy()[j]) * (kDt * factor);
            }
            // The slot's place around the ring plus the time. For example, slot 11 at t = 0 gives
            // 2π·11/44 ≈ 1.571.
            const float a = 6.2831853f * slot / (kThin + kOral) + static_cast<float>(t);
            // The jellyfish sit on an 8 × 8 grid 20 units apart, from −80 to 60. Jellyfish 9 is
            // centred at (−60, −60, 0).
            const D3DXVECTOR3 centre(static_cast<float>(jelly % 8 * 20 - 80), static_cast<float>(jelly / 8 * 20 - 80), 0);
            // The anchor lies on a ring of radius 6 around the centre in x and z, with a small y
            // wobble. The direction passed to `Update` points from the anchor back to the centre.
            const D3DXVECTOR3 root = centre + D3DXVECTOR3(6 * std::cos(a), 0.5f * std::sin(3 * a), 6 * std::sin(a));
            strand.Update(root, centre - root);
        }
    }

    std::vector<std::unique_ptr<Tentacle>> strands;
};

// The fields are moved first, so the particle update feels this frame's forces. `uploaded` must
// hold at least as many bytes as the vertex copy; callers size it from `Count()`.
void ParticlesStep(Scene& scene, std::vector<ParticleVertex>& uploaded, double t) {
    scene.MoveFields(t);
    scene.particles.Update(kDt);
    const auto copy = scene.particles.VertexCopy();
    std::memcpy(uploaded.data(), copy.data(), copy.size_bytes());
}

// `before` is read after setup, so the average counts only allocations made inside the timed loop.
void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations - before) / static_cast<double>(state.iterations()));
}

void BM_ParticleStepAndUpload(benchmark::State& state) {
    Scene scene(20000);
    std::vector<ParticleVertex> uploaded(scene.particles.Count());
    double t = 0;
    const long before = allocations;
    for (auto _ : state) {
        ParticlesStep(scene, uploaded, t += kDt);
        benchmark::DoNotOptimize(uploaded.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ParticleStepAndUpload)->Unit(benchmark::kMillisecond);

void TentacleUpdates(benchmark::State& state, bool batch) {
    // With zero particles, the scene serves only as the six forces that the strands sample.
    Scene scene(0);
    Strands strands;
    double t = 0;
    const long before = allocations;
    for (auto _ : state) {
        scene.MoveFields(t += kDt);
        strands.Frame(scene.particles.Forces(), t, batch);
        // Keeps the strand writes, which nothing else reads, from being dropped.
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
void BM_TentacleUpdatesWithForceSamples(benchmark::State& state) { TentacleUpdates(state, true); }
BENCHMARK(BM_TentacleUpdatesWithForceSamples)->Unit(benchmark::kMillisecond);
void BM_TentacleUpdatesWithSinglePointSamples(benchmark::State& state) { TentacleUpdates(state, false); }
BENCHMARK(BM_TentacleUpdatesWithSinglePointSamples)->Unit(benchmark::kMillisecond);

void BM_SceneSimulationFrame(benchmark::State& state) {
    Scene scene(20000);
    Strands strands;
    std::vector<ParticleVertex> uploaded(scene.particles.Count());
    double t = 0;
    const long before = allocations;
    // The strands sample the same fields, at the same `t`, that the particles were just stepped
    // through.
    for (auto _ : state) {
        ParticlesStep(scene, uploaded, t += kDt);
        strands.Frame(scene.particles.Forces(), t);
        benchmark::DoNotOptimize(uploaded.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SceneSimulationFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
