#pragma once
// Passes the shark's speed and attacks to its animator, by parameter identifiers computed once.

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"

class SharkAnimHandler : public tf::Component {
    TF_COMPONENT(SharkAnimHandler)
public:
    int speedMultiID = tf::Animator::Hash("SwimSpeedMulti");
    int attackID = tf::Animator::Hash("Attack");
    tf::Ref<tf::Animator> anim;

    /// Finds the animator on this object (the shark's locomotion calls it when it is created).
    void Init();
    /// Sets "SwimSpeedMulti".
    void PlaySwimAnim(float _speed);
    /// Fires "Attack".
    void PlayAttackAnim();
};
