#include "gameplay/LevelData.h"

#include "gameplay/GamePlayHandler.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

void LevelData::LevelCompleted() {
    // Looked up, not made on demand: a driver created here would try to open a level of its own.
    GamePlayHandler* driver = tf::FindFirst<GamePlayHandler>();
    if (!driver) {
        tf::Log::Error(std::string(TypeName()) + ": no GamePlayHandler in the scene to report completion to", this);
        return;
    }
    driver->LevelCompleted(LevelCompleteDelay);
}

void LevelData::LevelFailed() { tf::Log::Info("Level is Failed", this); }
