// Cost of one flock step of 64 movers and of one neighbour query, and the allocations a step
// makes once the shared neighbour list has grown (counted by replacing the global operator new).
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "steering/flock.h"
#include "steering/random.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// GCC pairs the malloc below with the free in operator delete only after inlining, and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A flock of 64 that has run for a few simulated seconds, so the movers have spread and
// clustered as they do in the saver.
void SettledFlock(Flock& flock)
{
    steering::srand(1);
    flock.SetPopulation(64);
    for (int i = 0; i < 600; ++i) {
        flock.Update(i * kDt, kDt);
    }
}

void BM_FlockUpdate64(benchmark::State& state)
{
    Flock flock;
    const long start = allocations.load();
    SettledFlock(flock);
    // Shows the counter is live: building the flock and growing the list allocate.
    state.counters["allocs_to_settle"] = benchmark::Counter(static_cast<double>(allocations.load() - start));
    float time = 10.0f;
    const long before = allocations.load();
    for (auto _ : state) {
        flock.Update(time, kDt);
        time += kDt;
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
    flock.Clear();
}
BENCHMARK(BM_FlockUpdate64)->Unit(benchmark::kMicrosecond);

void BM_RadiusQuery(benchmark::State& state)
{
    Flock flock;
    SettledFlock(flock);
    NeighbourList found;
    found.reserve(64);
    std::size_t i = 0;
    long reported = 0;
    for (auto _ : state) {
        JellyBoid* b = flock.boids[i++ % flock.boids.size()];
        found.clear();
        b->token->CollectNeighbours(b->GetPosition(), 30.0f, found);
        reported += static_cast<long>(found.size());
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["neighbours"] =
        benchmark::Counter(static_cast<double>(reported) / static_cast<double>(state.iterations()));
    flock.Clear();
}
BENCHMARK(BM_RadiusQuery)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
