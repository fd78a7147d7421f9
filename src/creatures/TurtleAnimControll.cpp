/*
 * Turns button presses into animator parameters, while the horizontal axis spins the platform each
 * frame. Hide, walk, rest and dead exclude one another: each of their buttons clears the other
 * three before toggling its own, so a second press switches it off. One-shot actions clear all
 * four and then fire a trigger. The run flag stands apart and only its own button changes it.
 */
#include "creatures/TurtleAnimControll.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"

void TurtleAnimControll::OnUpdate() {
    if (!platformTF) return;
    const float h = tf::Input::GetAxis("Horizontal");
    // Scaling by frame time keeps the turn rate independent of the frame rate: a full axis of 1
    // over a 0.02 s frame adds 40 * 0.02 = 0.8 degrees of yaw.
    platformTF->SetEulerAngles(platformTF->EulerAngles() + tf::Vec3(0, h * 40 * tf::Time::DeltaTime(), 0));
}

// A missing animator only loses the parameter writes; the mirrors still follow the buttons.
void TurtleAnimControll::Clear(bool& mirror, const char* parameter) {
    mirror = false;
    if (myAnim) myAnim->SetBool(parameter, false);
}

// The new value comes from the mirror, not from the animator, so code that sets one of these
// parameters directly would leave the two out of step until the next write here.
void TurtleAnimControll::Toggle(bool& mirror, const char* parameter) {
    mirror = !mirror;
    if (myAnim) myAnim->SetBool(parameter, mirror);
}

// Run is left as it is, so an attack made with run switched on does not switch it off.
void TurtleAnimControll::ClearAllAndFire(const char* trigger) {
    Clear(dead, "Dead");
    Clear(hide, "Hide");
    Clear(walk, "Walk");
    Clear(rest, "Rest");
    if (myAnim) myAnim->SetTrigger(trigger);
}

void TurtleAnimControll::ButtonHide() {
    Clear(dead, "Dead");
    Clear(walk, "Walk");
    Clear(rest, "Rest");
    Toggle(hide, "Hide");
}

void TurtleAnimControll::ButtonWalk() {
    Clear(dead, "Dead");
    Clear(hide, "Hide");
    Clear(rest, "Rest");
    Toggle(walk, "Walk");
}

void TurtleAnimControll::ButtonRest() {
    Clear(dead, "Dead");
    Clear(walk, "Walk");
    Clear(hide, "Hide");
    Toggle(rest, "Rest");
}

void TurtleAnimControll::ButtonWalkRun() { Toggle(run, "Run"); }
void TurtleAnimControll::ButtonEat() { ClearAllAndFire("Eat"); }
void TurtleAnimControll::ButtonAttack1() { ClearAllAndFire("Attack1"); }
void TurtleAnimControll::ButtonGetHitR() { ClearAllAndFire("GetHitR"); }
void TurtleAnimControll::ButtonGetHitD() { ClearAllAndFire("GetHitD"); }
void TurtleAnimControll::ButtonGetHitL() { ClearAllAndFire("GetHitL"); }
void TurtleAnimControll::ButtonGetHitU() { ClearAllAndFire("GetHitU"); }
void TurtleAnimControll::ButtonGetHitB() { ClearAllAndFire("GetHitB"); }

void TurtleAnimControll::ButtonDead() {
    Clear(hide, "Hide");
    Clear(walk, "Walk");
    Clear(rest, "Rest");
    // Must be tested before Toggle flips the mirror: the first press fires DeadT and sets Dead,
    // the second only clears Dead.
    if (!dead && myAnim) myAnim->SetTrigger("DeadT");
    Toggle(dead, "Dead");
}

void TurtleAnimControll::Reflect(tf::TypeBuilder<TurtleAnimControll>& t) {
    t.Field("platformTF", &TurtleAnimControll::platformTF);
    t.Field("myAnim", &TurtleAnimControll::myAnim);
    t.Field("hide", &TurtleAnimControll::hide);
    t.Field("walk", &TurtleAnimControll::walk);
    t.Field("dead", &TurtleAnimControll::dead);
    t.Field("rest", &TurtleAnimControll::rest);
    t.Field("run", &TurtleAnimControll::run);
    t.Method("ButtonHide", &TurtleAnimControll::ButtonHide);
    t.Method("ButtonWalk", &TurtleAnimControll::ButtonWalk);
    t.Method("ButtonRest", &TurtleAnimControll::ButtonRest);
    t.Method("ButtonWalkRun", &TurtleAnimControll::ButtonWalkRun);
    t.Method("ButtonEat", &TurtleAnimControll::ButtonEat);
    t.Method("ButtonAttack1", &TurtleAnimControll::ButtonAttack1);
    t.Method("ButtonGetHitR", &TurtleAnimControll::ButtonGetHitR);
    t.Method("ButtonGetHitD", &TurtleAnimControll::ButtonGetHitD);
    t.Method("ButtonGetHitL", &TurtleAnimControll::ButtonGetHitL);
    t.Method("ButtonGetHitU", &TurtleAnimControll::ButtonGetHitU);
    t.Method("ButtonGetHitB", &TurtleAnimControll::ButtonGetHitB);
    t.Method("ButtonDead", &TurtleAnimControll::ButtonDead);
}
