/*
 * Nudges the listed props down by a fixed step per call, so repeated calls add up.
 */
#include "creatures/TestScript.h"

void TestScript::LookNow() {
    for (const auto& t : cactus)
        if (t) t->SetPosition(t->Position() + tf::Vec3(0, -0.075f, 0));
}

void TestScript::Reflect(tf::TypeBuilder<TestScript>& t) {
    t.Field("cactus", &TestScript::cactus);
    t.Method("LookNow", &TestScript::LookNow);
}
