#pragma once
// The movers of every jellyfish and the proximity database they share.
#include <cstdint>
#include <vector>

#include "steering/jelly_boid.h"

class Flock {
public:
    constexpr Flock() = default;
    // Owns its movers through plain pointers: a copy would delete them twice.
    Flock(const Flock&) = delete;
    Flock& operator=(const Flock&) = delete;

    // Replaces the database and creates n movers (an existing population is cleared first).
    void SetPopulation(std::int32_t n);
    // A fresh database; every mover gets a new token, which enters a bin at its next move.
    void RebuildDatabase();
    void AddBoid();
    // Deletes every mover and the database. The list keeps its storage.
    void Clear();
    // Steps every mover in list order, in place: later movers see this step's earlier moves.
    void Update(float time, float dt);

    // Element i drives jellyfish i.
    std::vector<JellyBoid*> boids;
    ProximityDatabase* database = nullptr;
    std::int32_t population = 0;
};

// Empty from static initialisation; at exit only its list storage is released.
extern Flock globalFlock;
