/*
 * Puts the particle group, the turtle showcase controller and the prop-lowering tool into the
 * component registry it is given.
 */
#include "app/register/GameRegistration.h"
#include "creatures/ParticleSystemX.h"
#include "creatures/TestScript.h"
#include "creatures/TurtleAnimControll.h"
#include "platform/scene/Registry.h"

void RegisterCreaturesComponents(tf::ComponentRegistry& registry) {
    registry.Register<ParticleSystemX>();
    registry.Register<TurtleAnimControll>();
    registry.Register<TestScript>();
}
