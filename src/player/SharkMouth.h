#pragma once
// The bite: a trigger at the shark's mouth, active only during attacks, that damages whatever
// biteable creature it touches, once per entry.

#include "platform/core/Component.h"

class SharkMouth : public tf::Component {
    TF_COMPONENT(SharkMouth)

protected:
    void OnTriggerEnter(tf::Collider& other) override;
};
