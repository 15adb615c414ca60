/*
 * Owns the jellyfish movers and their shared proximity database. SetPopulation clears both, builds
 * a fresh database and constructs n movers, each taking a token from it; Update then steps them in
 * list order. Tokens must be deleted before their database, so Clear deletes the movers first.
 */
#include "steering/flock.h"

constinit Flock globalFlock;

namespace {

constexpr float kLatticeSizeFactor = 2.2f;
constexpr float kLatticeDivisions = 10.0f;

}  // namespace

void Flock::SetPopulation(std::int32_t n)
{
    // Movers left over would keep tokens into the database replaced below.
    Clear();
    RebuildDatabase();
    population = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        AddBoid();
    }
}

void Flock::RebuildDatabase()
{
    ProximityDatabase* old = database;
    // 2.2 x 100 = 220 per side about the origin, which gives bins of 22 spanning -110..110 around
    // the world sphere.
    const float size = kLatticeSizeFactor * worldRadius;
    database = new ProximityDatabase({0.0f, 0.0f, 0.0f}, {size, size, size},
                                     {kLatticeDivisions, kLatticeDivisions, kLatticeDivisions});
    for (JellyBoid* boid : boids) {
        delete boid->token;
        boid->token = database->CreateToken(boid);
    }
    delete old;
}

void Flock::AddBoid()
{
    population += 1;
    boids.push_back(new JellyBoid(database));
}

void Flock::Clear()
{
    while (!boids.empty()) {
        JellyBoid* boid = boids.back();
        boids.pop_back();
        population -= 1;
        delete boid;
    }
    delete database;
    database = nullptr;
}

void Flock::Update(float time, float dt)
{
    for (JellyBoid* boid : boids) {
        boid->Update(time, dt);
    }
}
