#pragma once
// Scene-wide shared references that creatures and level scripts reach through the singleton:
// the environment look switcher, the blood effect group and the kill tally, and the active level.
// Creatures reach it as their kill report.

#include "foundation/SingletonX.h"
#include "gameplay/SharkStats.h"
#include "hunt/KillReport.h"
#include "platform/core/Object.h"
#include "platform/scene/Registry.h"

class EnvironmentHandler;
class ParticleSystemX;
class LevelData;

struct CommonRefers {
    tf::Ref<EnvironmentHandler> EnvHandler;
    /// Played where a fish is eaten.
    tf::Ref<ParticleSystemX> BloodFx;
    /// The kill tally.
    tf::Ref<::SharkStats> SharkStats;

    static void Reflect(tf::RecordBuilder<CommonRefers>& r);
};

class LevelReferences : public Korvo::Utils::SingletonX<LevelReferences>, public IKillReport {
    TF_COMPONENT(LevelReferences)
public:
    CommonRefers Common;

    /// The opened level's script (the gameplay driver's current level); null when none is open.
    LevelData* ActivatedLevel() const;

    static void Reflect(tf::TypeBuilder<LevelReferences>& t);

    void FindMissing(bool needsBlood, std::string& missing) const override;
    void PlayBlood(tf::Transform& at) override;
    /// KilledASpecie(kind), then CheckKillingIsDone, then LevelCompleted() on the active level
    /// when the objective is met.
    bool CountKill(Species kind) override;

protected:
    void OnCreate() override;
};
