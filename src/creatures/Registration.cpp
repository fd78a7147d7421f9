/*
 * Puts the particle group, the turtle showcase, the prop tool and the four creature kinds into the
 * registry. WaryCreature is left out because it is abstract; its three derived kinds are
 * registered instead.
 */
#include "creatures/Registration.h"
#include "creatures/BigBossAI.h"
#include "creatures/BoatAI.h"
#include "creatures/FishAI.h"
#include "creatures/HumanAI.h"
#include "creatures/ParticleSystemX.h"
#include "creatures/TestScript.h"
#include "creatures/TurtleAnimControll.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterCreaturesComponents(tf::ComponentRegistry& registry) {
    registry.Register<ParticleSystemX>();
    registry.Register<TurtleAnimControll>();
    registry.Register<TestScript>();
    registry.Register<FishAI>();
    registry.Register<HumanAI>();
    registry.Register<BoatAI>();
    registry.Register<BigBossAI>();
}
