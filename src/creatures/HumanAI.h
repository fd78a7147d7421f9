#pragma once
// A swimmer, hunted in the swimmers level. Seeing the shark it speeds up to fleeSpeed and plays
// its animation faster in proportion; losing it, it returns to moveSpeed and the normal rate.
// "Flee" is a change of speed only: the route stays the same.

#include "creatures/WaryCreature.h"
#include "platform/anim/Animator.h"

class HumanAI : public WaryCreature {
    TF_COMPONENT(HumanAI)
public:
    float fleeSpeed = 1;  ///< 0.05..5, scene units per second while the shark is detected
    /// Found on the same object before the first frame; a swimmer without one just isn't animated.
    tf::Ref<tf::Animator> anim;

    static void Reflect(tf::TypeBuilder<HumanAI>& t);

protected:
    Species Kind() const override { return Species::Human; }
    void OnStartKind() override;
    void OnDetected() override;
    void OnLost() override;
    void OnKilled() override;
};
