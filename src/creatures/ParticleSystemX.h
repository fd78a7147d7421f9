#pragma once
// A group of particle systems moved to a spot and played or stopped together (the shark's
// bubbles, the shared blood effect of kills).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Registry.h"

class ParticleSystemX : public tf::Component {
    TF_COMPONENT(ParticleSystemX)
public:
    /// The members, in order (scene setting, or filled by SetParticles).
    std::vector<tf::Ref<tf::ParticleSystem>> allParticles;

    /// Moves the group to `targetPos` (when given and alive) and syncs physics, then plays every
    /// member by itself; members' child systems are not played through it. Audio sources on the
    /// group's own object play their clip once.
    void Play(const tf::Ref<tf::Transform>& targetPos = {});
    void Stop(tf::ParticleStop stopBehaviour);
    /// Authoring tool: every particle system on this object and below it, inactive ones included.
    void SetParticles();

    static void Reflect(tf::TypeBuilder<ParticleSystemX>& t);
};
