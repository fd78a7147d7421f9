/*
 * Registers a producer that walks the enabled particle systems and adds one billboard per live
 * particle, using the world-space view each system caches.
 */
#include "platform/fx/ParticleBillboards.h"

#include "platform/core/SceneObject.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/Billboards.h"

namespace tf {

namespace {
void ProduceParticles() {
    for (const ParticleSystem* ps : ParticleSystem::AllEnabled())
        for (const ParticleView& v : ps->Particles()) Billboards::Add({v.position, v.size, v.color});
}
}  // namespace

void ShowParticlesAsBillboards() { Billboards::AddProducer(&ProduceParticles); }

}  // namespace tf
