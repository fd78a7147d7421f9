// Physics costs in a level-sized world: a terrain floor, 200 static boxes, creatures moved by
// transforms (kinematic colliders), the shark's capsule and a mouth trigger.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace {

using tf::Vec3;

struct Level {
    tf::PhysicsWorld world;
    std::vector<tf::ColliderId> creatures;
    std::vector<Vec3> homes;
    std::uint32_t seed = 12345;

    float Random(float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    }

    explicit Level(int creatureCount) {
        // 200 m × 200 m terrain of 40 × 40 cells with gentle hills.
        tf::ColliderDesc floor;
        floor.shape = tf::ColliderShape::Mesh;
        const int cells = 40;
        const float size = 200, step = size / cells;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                floor.vertices.push_back({-size / 2 + x * step, std::sin(x * 0.3f) * std::cos(z * 0.2f), -size / 2 + z * step});
        const auto at = [&](int x, int z) { return std::uint32_t(z * (cells + 1) + x); };
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
                floor.indices.insert(floor.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        world.CreateCollider(floor);
        for (int i = 0; i < 200; ++i) {
            tf::ColliderDesc box;
            box.halfExtents = {Random(0.5f, 3), Random(0.5f, 4), Random(0.5f, 3)};
            box.position = {Random(-90, 90), Random(0, 4), Random(-90, 90)};
            box.rotation = glm::angleAxis(Random(0, 6.28f), Vec3(0, 1, 0));
            world.CreateCollider(box);
        }
        for (int i = 0; i < creatureCount; ++i) {
            tf::ColliderDesc c;
            c.shape = i % 2 ? tf::ColliderShape::Sphere : tf::ColliderShape::Box;
            c.kind = tf::BodyKind::Kinematic;
            c.radius = 0.4f;
            c.halfExtents = {0.3f, 0.3f, 0.8f};
            homes.push_back({Random(-90, 90), Random(2, 10), Random(-90, 90)});
            c.position = homes.back();
            creatures.push_back(world.CreateCollider(c));
        }
        tf::ColliderDesc mouth;
        mouth.shape = tf::ColliderShape::Sphere;
        mouth.kind = tf::BodyKind::Kinematic;
        mouth.isTrigger = true;
        mouth.radius = 0.6f;
        mouth.position = {0, 5, 1};
        world.CreateCollider(mouth);
    }

    /// Creatures swim in circles round their homes, one physics step at a time.
    void MoveCreatures(int step) {
        const float t = float(step) * 0.02f;
        for (size_t i = 0; i < creatures.size(); ++i) {
            const float a = t * 0.5f + float(i);
            world.SetPose(creatures[i], homes[i] + Vec3(std::cos(a) * 4, 0, std::sin(a) * 4),
                          glm::angleAxis(a, Vec3(0, 1, 0)));
        }
    }
};

void BM_SphereCast(benchmark::State& state) {
    Level level(100);
    std::vector<Vec3> origins;
    for (int i = 0; i < 256; ++i) origins.push_back({level.Random(-80, 80), level.Random(1.5f, 6), level.Random(-80, 80)});
    size_t i = 0;
    tf::PhysicsHit hit;
    int hits = 0;
    for (auto _ : state) {
        const Vec3& o = origins[i++ & 255];
        // The orbit camera's check: radius 0.2 from the camera toward the pivot, about 5 m.
        hits += level.world.SphereCast(o, 0.2f, Vec3(0.3f, 0.2f, -1), 5.0f, hit);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_SphereCast);

/// The shark's move at idle speed (0.05 m per step), turning slowly. Arg 0: in open water among
/// boxes and creatures; arg 1: pressed onto the terrain, so that every move hits the floor and
/// slides along it. The "hits" counter is the share of moves that touched something.
void BM_CharacterMove(benchmark::State& state) {
    Level level(100);
    const bool alongFloor = state.range(0) == 1;
    tf::CharacterDesc d;
    d.radius = 0.5f;
    d.height = 1.2f;
    d.position = alongFloor ? Vec3(0, 3, 0) : Vec3(0, 8, 0);
    const tf::ColliderId shark = level.world.CreateCharacter(d);
    if (alongFloor)  // settle onto the floor before timing
        for (int i = 0; i < 1000 && !(level.world.MoveCharacter(shark, Vec3(0, -0.05f, 0)) & tf::CollisionBelow); ++i) {}
    const Vec3 start = level.world.CharacterPosition(shark);
    int step = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const float a = float(step++) * 0.01f;
        const unsigned flags = level.world.MoveCharacter(shark, Vec3(std::cos(a), alongFloor ? -0.5f : 0.0f, std::sin(a)) * 0.05f);
        hits += flags != tf::CollisionNone;
        if ((step & 1023) == 0) level.world.SetCharacterPosition(shark, start);
    }
    state.counters["hits"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(std::max(step, 1)));
}
BENCHMARK(BM_CharacterMove)->Arg(0)->Arg(1);

void BM_StepWithCreatures(benchmark::State& state) {
    Level level(int(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        level.MoveCreatures(step++);
        level.world.Step(0.02f);
    }
}
BENCHMARK(BM_StepWithCreatures)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
