/*
 * Runs a particle pool from spawning to the world-space quads a renderer reads. Enabling a system
 * adds it to a per-run list and may call Play, which rewinds the cycle; each update then calls
 * Simulate, which ages and moves live particles before emitting new ones from bursts and the
 * steady rate. Particles turns the pool into a cached view, rebuilt only when a stamp shows that a
 * step or a relevant transform change has happened. The pool and the view are reserved to
 * maxParticles up front, and emission stops at that capacity.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

void ParticleBurst::Reflect(RecordBuilder<ParticleBurst>& r) {
    r.Field("time", &ParticleBurst::time).Min(0);
    r.Field("count", &ParticleBurst::count).Range(0, 100000);
}

namespace {
// SplitMix64: the state advances by a fixed odd step and a copy of it is mixed, so one 64-bit
// value determines the whole stream and 0 is a usable state.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

// Keeps the top 24 of the 64 bits, which a float holds exactly, so the largest result is 1 - 2^-24
// and 1 itself never comes out.
float ParticleSystem::NextFloat() { return static_cast<float>(SplitMix(m_Rng) >> 40) / static_cast<float>(1ull << 24); }

// Bands of equal height on a sphere have equal area, so an even z and an even angle about it give
// evenly spread directions; two even angles would crowd the poles.
Vec3 ParticleSystem::RandomUnit() {
    const float z = NextFloat() * 2 - 1;
    const float phi = NextFloat() * 2 * Math::Pi;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

void ParticleSystem::OnCreate() {
    // Drawn even when randomSeed is set, so creating a system makes the same draw from tf::Random
    // either way.
    m_DrawnSeed = static_cast<std::uint32_t>(Random::Range(1, INT_MAX));
    m_Rng = randomSeed != 0 ? static_cast<std::uint64_t>(randomSeed) : m_DrawnSeed;
    const auto capacity = static_cast<size_t>(std::max(0, maxParticles));
    m_Particles.reserve(capacity);
    m_View.reserve(capacity);
}

namespace {
struct EnabledSystems : RunState {
    std::vector<ParticleSystem*> systems;
};
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::AllEnabled() { return PerRun<EnabledSystems>().systems; }

void ParticleSystem::OnEnable() {
    PerRun<EnabledSystems>().systems.push_back(this);
    if (playOnEnable) Play();
}

// The particles, clock and emitting flag are left alone, so a system enabled again with
// playOnEnable off resumes where it stood.
void ParticleSystem::OnDisable() { std::erase(PerRun<EnabledSystems>().systems, this); }

void ParticleSystem::OnUpdate() { Simulate(::tf::Time::DeltaTime()); }

void ParticleSystem::Play() {
    // The pool is sized here (and at creation) so that the frame loop never grows it.
    const auto capacity = static_cast<size_t>(std::max(0, maxParticles));
    // True only when maxParticles was raised since the last sizing; until Play runs, Emit keeps to
    // the old capacity.
    if (m_Particles.capacity() < capacity) {
        m_Particles.reserve(capacity);
        m_View.reserve(capacity);
    }
    // With randomSeed 0 the stream is not rewound, so a replay continues with further draws.
    if (randomSeed != 0) m_Rng = static_cast<std::uint64_t>(randomSeed);
    m_Emitting = true;
    m_Time = 0;
    m_EmitCarry = 0;
}

void ParticleSystem::Stop(ParticleStop behaviour) {
    m_Emitting = false;
    if (behaviour == ParticleStop::StopEmittingAndClear) {
        m_Particles.clear();
        ++m_SimStamp;
    }
}

// Existing particles move first, so those emitted below start at age 0 on their spawn point and
// first move in the next step.
void ParticleSystem::Simulate(float seconds) {
    const float dt = std::max(0.0f, seconds);
    if (dt == 0) return;
    const Transform& t = GetTransform();
    // Local particles are stored in the object's axes, so world gravity is turned into them;
    // otherwise it would rotate with the object.
    const Vec3 accel = simulationSpace == ParticleSpace::Local ? t.InverseTransformDirection(gravity) : gravity;
    // The index advances only past survivors: the particle moved into a dead one's slot has not
    // been aged yet.
    for (size_t i = 0; i < m_Particles.size();) {
        Particle& p = m_Particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = m_Particles.back();  // order does not matter to billboards
            m_Particles.pop_back();
            continue;
        }
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    const float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    while (m_Emitting && remaining > 0) {
        // Splits the step at cycle ends so that bursts of the next cycle are seen: with a duration
        // of 1, a clock at 0.95 and 0.1 s to go, 0.05 s ends this cycle and 0.05 s starts the
        // next.
        const float step = std::min(remaining, cycle - m_Time);
        // The interval includes its start and excludes its end, so a burst on the border of two
        // steps fires once.
        for (const auto& b : bursts)
            if (b.time >= m_Time && b.time < m_Time + step) Emit(b.count);
        // Fractions carry over: 10 per second at 0.02 s adds 0.2 a step, so the fifth step emits
        // one particle.
        m_EmitCarry += static_cast<double>(std::max(0.0f, emissionRate)) * step;
        // The small slack keeps rate x time whole despite float frame durations.
        const double whole = std::floor(m_EmitCarry + 1e-4);
        m_EmitCarry -= whole;
        Emit(static_cast<int>(std::min(whole, static_cast<double>(INT_MAX))));
        m_Time += step;
        remaining -= step;
        if (cycle - m_Time <= 1e-6f) {
            if (looping) {
                m_Time = 0;
            } else {
                m_Time = cycle;
                m_Emitting = false;
            }
        }
    }
    ++m_SimStamp;
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    const auto capacity = static_cast<size_t>(std::max(0, maxParticles));
    // The second size test keeps push_back from reallocating when maxParticles has been raised but
    // the pool has not yet grown.
    for (int n = 0; n < count && m_Particles.size() < capacity && m_Particles.size() < m_Particles.capacity(); ++n) {
        Vec3 position{0}, direction{0, 0, 1};
        switch (shape) {
            case ParticleShape::Point:
                direction = RandomUnit();
                break;
            case ParticleShape::Sphere:
                direction = RandomUnit();
                // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius,
                // which encloses an eighth of the volume.
                position = direction * (radius * std::cbrt(NextFloat()));
                break;
            case ParticleShape::Cone: {
                const float theta = Math::Clamp(coneAngle, 0.0f, 180.0f) * Math::Deg2Rad * std::sqrt(NextFloat());
                const float phi = NextFloat() * 2 * Math::Pi;
                direction = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
                const float r = radius * std::sqrt(NextFloat());
                const float psi = NextFloat() * 2 * Math::Pi;
                position = {r * std::cos(psi), r * std::sin(psi), 0};
                break;
            }
        }
        Particle p;
        // Kept above zero because Particles divides by it.
        p.lifetime = std::max(startLifetime, 1e-4f);
        if (simulationSpace == ParticleSpace::World) {
            p.position = t.TransformPoint(position);
            p.velocity = t.TransformDirection(direction) * startSpeed;
        } else {
            p.position = position;
            p.velocity = direction * startSpeed;
        }
        m_Particles.push_back(p);
    }
}

std::span<const ParticleView> ParticleSystem::Particles() const {
    const Transform& t = GetTransform();
    // Local particles follow the object, so its transform version counts too. The multiplier keeps
    // step 2, version 1 apart from step 1, version 2.
    const std::uint64_t stamp = m_SimStamp * 1000003u + (simulationSpace == ParticleSpace::Local ? t.Version() : 0);
    if (stamp != m_ViewStamp || m_View.size() != m_Particles.size()) {
        m_View.resize(m_Particles.size());  // within the reserved pool
        for (size_t i = 0; i < m_Particles.size(); ++i) {
            const Particle& p = m_Particles[i];
            const float life = Math::Clamp01(p.age / p.lifetime);
            ParticleView& v = m_View[i];
            v.position = simulationSpace == ParticleSpace::Local ? t.TransformPoint(p.position) : p.position;
            v.size = Math::Lerp(startSize, endSize, life);
            v.color = Color::Lerp(startColor, endColor, life);
        }
        m_ViewStamp = stamp;
    }
    return m_View;
}

// Code can write the public fields directly, past these ranges, so Simulate and Emit clamp the
// values they depend on themselves.
void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration).Range(0.01, 3600);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("playOnEnable", &ParticleSystem::playOnEnable);
    t.Field("maxParticles", &ParticleSystem::maxParticles).Range(0, 100000);
    t.Field("emissionRate", &ParticleSystem::emissionRate).Range(0, 100000);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("startLifetime", &ParticleSystem::startLifetime).Range(0.001, 3600);
    t.Field("startSpeed", &ParticleSystem::startSpeed).Range(-1000, 1000);
    t.Field("startSize", &ParticleSystem::startSize).Range(0, 1000);
    t.Field("endSize", &ParticleSystem::endSize).Range(0, 1000);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("gravity", &ParticleSystem::gravity);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("radius", &ParticleSystem::radius).Range(0, 1000);
    t.Field("coneAngle", &ParticleSystem::coneAngle).Range(0, 180);
    t.Field("randomSeed", &ParticleSystem::randomSeed).Min(0);
    t.Field("maxScreenSize", &ParticleSystem::maxScreenSize).Range(0, 10);
    t.Method("Play", &ParticleSystem::Play);
}

void RegisterFxComponents(ComponentRegistry& registry) { registry.Register<ParticleSystem>(); }

}  // namespace tf
