#pragma once
// The boss: always at moveSpeed; detecting the shark it raises onPlayerGotDetected. Killed, it
// counts once and stays active, still swimming and watching, but cannot be killed again.

#include <functional>

#include "creatures/WaryCreature.h"

class BigBossAI : public WaryCreature {
    TF_COMPONENT(BigBossAI)
public:
    /// Raised at the moment of detection, when assigned (the game assigns none).
    std::function<void()> onPlayerGotDetected;

    static void Reflect(tf::TypeBuilder<BigBossAI>& t);

protected:
    Species Kind() const override { return Species::MainBoss; }
    void BaseSpeed() override;
    void OnDetected() override;
    void OnLost() override {}
    void OnKilled() override {}
};
