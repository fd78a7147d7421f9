#pragma once
// The enemy boat, to be wrecked: fleeSpeed while the shark is within its radius, moveSpeed
// otherwise. Killed, it leaves its wreck (brokenPieces, detached so that it stays in the world)
// and disappears.

#include "creatures/WaryCreature.h"
#include "platform/core/SceneObject.h"

class BoatAI : public WaryCreature {
    TF_COMPONENT(BoatAI)
public:
    float fleeSpeed = 1;  ///< 0.05..10, scene units per second while the shark is detected
    /// The wreck shown when the boat dies.
    tf::Ref<tf::SceneObject> brokenPieces;

    static void Reflect(tf::TypeBuilder<BoatAI>& t);

protected:
    Species Kind() const override { return Species::BoatWithEnemy; }
    void FindMissingKind(std::string& missing) const override;
    void BaseSpeed() override;
    void OnDetected() override;
    void OnLost() override;
    void OnKilled() override;
};
