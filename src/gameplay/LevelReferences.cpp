/*
 * Gives creatures one place to report a kill and play blood, and passes a met objective on to the
 * active level. The level is looked up through the driver at each call, so no copy can go stale.
 */
#include "gameplay/LevelReferences.h"

#include "creatures/ParticleSystemX.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/LevelData.h"
#include "platform/core/Runtime.h"
#include "player/EnvironmentHandler.h"

void CommonRefers::Reflect(tf::RecordBuilder<CommonRefers>& r) {
    r.Field("EnvHandler", &CommonRefers::EnvHandler);
    r.Field("BloodFx", &CommonRefers::BloodFx);
    r.Field("SharkStats", &CommonRefers::SharkStats);
}

void LevelReferences::OnCreate() { CreateInstance(false); }

LevelData* LevelReferences::ActivatedLevel() const {
    // Looked up, not made on demand: a scene without a driver has no active level.
    const GamePlayHandler* driver = tf::FindFirst<GamePlayHandler>();
    return driver ? driver->m_CurrentLevel.Get() : nullptr;
}

void LevelReferences::Reflect(tf::TypeBuilder<LevelReferences>& t) { t.Field("Common", &LevelReferences::Common); }

void LevelReferences::FindMissing(bool needsBlood, std::string& missing) const {
    // Appends to whatever the caller's string already holds, with a comma only between names.
    const auto add = [&missing](const char* what) {
        if (!missing.empty()) missing += ", ";
        missing += what;
    };
    if (!Common.SharkStats) add("LevelReferences.Common.SharkStats");
    if (needsBlood && !Common.BloodFx) add("LevelReferences.Common.BloodFx");
}

void LevelReferences::PlayBlood(tf::Transform& at) {
    if (Common.BloodFx) Common.BloodFx->Play(tf::Ref<tf::Transform>(&at));
}

// True means the kill was tallied, not that the objective is met; false means there is no tally.
// Counting comes before the check, so the kill that meets the objective completes the level in the
// same call.
bool LevelReferences::CountKill(Species kind) {
    SharkStats* stats = Common.SharkStats.Get();
    if (!stats) return false;
    stats->KilledASpecie(kind);
    bool isCompleted = false;
    stats->CheckKillingIsDone(isCompleted);
    if (!isCompleted) return true;
    if (LevelData* level = ActivatedLevel()) level->LevelCompleted();
    return true;
}
