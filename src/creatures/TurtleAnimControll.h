#pragma once
// Showcase controller: UI buttons drive the turtle's animator, the horizontal axis turns the
// display platform under it (up to 40 degrees per second).

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

class TurtleAnimControll : public tf::Component {
    TF_COMPONENT(TurtleAnimControll)
public:
    tf::Ref<tf::Transform> platformTF;  ///< optional
    tf::Ref<tf::Animator> myAnim;
    /// Mirrors of the animator's bool parameters "Hide", "Walk", "Dead", "Rest", "Run".
    bool hide = false, walk = false, dead = false, rest = false, run = false;

    void ButtonHide();
    void ButtonWalk();
    void ButtonRest();
    void ButtonWalkRun();
    void ButtonEat();
    void ButtonAttack1();
    void ButtonGetHitR();
    void ButtonGetHitD();
    void ButtonGetHitL();
    void ButtonGetHitU();
    void ButtonGetHitB();
    void ButtonDead();

    static void Reflect(tf::TypeBuilder<TurtleAnimControll>& t);

protected:
    void OnUpdate() override;

private:
    void Clear(bool& mirror, const char* parameter);
    void Toggle(bool& mirror, const char* parameter);
    void ClearAllAndFire(const char* trigger);
};
