/*
 * Hands the gameplay component types to the scene registry in one call, with one Register line per
 * type.
 */
#include "gameplay/Registration.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/HudLayout.h"
#include "gameplay/KillFeedback.h"
#include "gameplay/Level1Handler.h"
#include "gameplay/Level2Handler.h"
#include "gameplay/Level3Handler.h"
#include "gameplay/Level4Handler.h"
#include "gameplay/Level5Handler.h"
#include "gameplay/LevelModes.h"
#include "gameplay/LevelReferences.h"
#include "gameplay/LevelResults.h"
#include "gameplay/ModeSetup.h"
#include "gameplay/ObjectiveCount.h"
#include "gameplay/SharkStats.h"
#include "gameplay/UIManager.h"
#include "platform/scene/ComponentRegistry.h"

// Each type is passed as a template argument, so its header has to be included above. A new
// component therefore takes two edits here, its include and its Register line; both lists run in
// the same alphabetical order, which makes a gap easy to spot.
void RegisterGameplayComponents(tf::ComponentRegistry& registry) {
    registry.Register<GamePlayHandler>();
    registry.Register<HudLayout>();
    registry.Register<KillFeedback>();
    registry.Register<Level1Handler>();
    registry.Register<Level2Handler>();
    registry.Register<Level3Handler>();
    registry.Register<Level4Handler>();
    registry.Register<Level5Handler>();
    registry.Register<LevelModes>();
    registry.Register<LevelReferences>();
    registry.Register<LevelResults>();
    registry.Register<ModeSetup>();
    registry.Register<ObjectiveCount>();
    registry.Register<SharkStats>();
    registry.Register<UIManager>();
}
