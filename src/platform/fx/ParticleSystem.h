#pragma once
// ParticleSystem: a fixed-size pool of billboard particles emitted over time and in bursts.
//
// Scene settings are the public fields below. Simulation runs every frame in game time (time
// scale 0 freezes it) while the component is enabled. The pool holds at most `maxParticles`;
// emission beyond it is dropped, and the steady-state frame allocates nothing.
//
// Random draws (spawn positions and directions) come from the system's own stream, seeded with
// `randomSeed`, or, when that is 0, once from tf::Random when the system is created; a system with
// a seed repeats exactly on every Play.
//
// Play and Stop act on this system only, never on systems of child objects: a group plays each
// member itself (find them with GetComponentsInChildren<ParticleSystem>(true)).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

namespace tf {

enum class ParticleStop { StopEmittingAndClear, StopEmitting };
TF_ENUM(ParticleStop, "StopEmittingAndClear", "StopEmitting")

enum class ParticleShape { Point, Sphere, Cone };
TF_ENUM(ParticleShape, "point", "sphere", "cone")

/// Local: particles move with the object. World: once emitted they stay where they are in the world.
enum class ParticleSpace { Local, World };
TF_ENUM(ParticleSpace, "local", "world")

struct ParticleBurst {
    float time = 0;  ///< seconds into each cycle
    int count = 10;
    static void Reflect(RecordBuilder<ParticleBurst>& r);
};

/// What the renderer draws: one camera-facing quad per live particle.
struct ParticleView {
    Vec3 position{0};  ///< world space, metres
    float size = 0;    ///< metres
    Color color;
};

class ParticleSystem : public Component {
    TF_COMPONENT(ParticleSystem)
public:
    ParticleSystem() = default;

    // Scene settings --------------------------------------------------------------------------
    float duration = 1;        ///< seconds per cycle
    bool looping = true;
    bool playOnEnable = true;  ///< Play each time the component is enabled
    int maxParticles = 100;    ///< pool size
    float emissionRate = 10;   ///< particles per second while emitting
    std::vector<ParticleBurst> bursts;
    float startLifetime = 1;   ///< seconds
    float startSpeed = 2;      ///< metres per second along the shape's direction
    float startSize = 0.2f;    ///< metres at birth
    float endSize = 0.2f;      ///< metres at the end of life (linear in between)
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    Vec3 gravity{0, 0, 0};     ///< world acceleration, metres per second squared
    ParticleSpace simulationSpace = ParticleSpace::Local;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 0;          ///< sphere radius, or the cone's base radius (metres)
    float coneAngle = 25;      ///< degrees from the object's forward
    int randomSeed = 0;        ///< 0: seeded from tf::Random when created
    /// Largest a particle may show, as a share of the view's height (0: no cap). A particle the
    /// camera swims into stays this size instead of filling the view.
    float maxScreenSize = 0;

    // Control ---------------------------------------------------------------------------------
    /// Starts emitting from the start of the cycle; particles already alive carry on.
    void Play();
    void Stop(ParticleStop behaviour = ParticleStop::StopEmitting);
    /// Emitting, or particles still alive after a StopEmitting.
    bool IsPlaying() const { return m_Emitting || !m_Particles.empty(); }
    bool IsEmitting() const { return m_Emitting; }
    int ParticleCount() const { return static_cast<int>(m_Particles.size()); }
    /// Seconds into the current cycle.
    float Time() const { return m_Time; }

    /// Live particles; valid until the next simulation step or transform change.
    std::span<const ParticleView> Particles() const;

    /// Advances by `seconds` of game time; the frame loop calls it with the frame's duration.
    void Simulate(float seconds);

    /// The enabled particle systems of this run, in enable order.
    static const std::vector<ParticleSystem*>& AllEnabled();

    static void Reflect(TypeBuilder<ParticleSystem>& t);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    struct Particle {
        Vec3 position{0}, velocity{0};  // in the simulation space
        float age = 0, lifetime = 1;
    };
    void Emit(int count);
    float NextFloat();  // [0, 1)
    Vec3 RandomUnit();

    std::vector<Particle> m_Particles;
    mutable std::vector<ParticleView> m_View;
    mutable std::uint64_t m_ViewStamp = 0;
    std::uint64_t m_SimStamp = 1;
    bool m_Emitting = false;
    float m_Time = 0;
    double m_EmitCarry = 0;
    std::uint64_t m_Rng = 0;
    std::uint32_t m_DrawnSeed = 0;
};

void RegisterFxComponents(ComponentRegistry& registry);

}  // namespace tf
