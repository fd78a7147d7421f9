/*
 * Registers the scene's shared references as a singleton and answers which level is open by asking
 * the gameplay driver, so no second copy of that state is kept here.
 */
#include "gameplay/LevelReferences.h"

#include "creatures/ParticleSystemX.h"
#include "gameplay/GamePlayHandler.h"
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
    // Also null while the driver exists but has not opened a level, so callers must check the
    // result.
    return driver ? driver->m_CurrentLevel.Get() : nullptr;
}

void LevelReferences::Reflect(tf::TypeBuilder<LevelReferences>& t) { t.Field("Common", &LevelReferences::Common); }
