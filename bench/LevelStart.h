#pragma once
// How the level benchmarks reach play: a level selected in an in-memory store, the gameplay scene
// loaded, the intro skipped (level 0: through the tutorial's first panels to the turning practice),
// and 30 frames to settle, so the shark has left its spawn and the first detections are behind.

#include <string>

#include "foundation/GameData.h"
#include "gameplay/GamePlayHandler.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"

namespace tfbench {

inline void SelectLevelInMemory(int mode, int level) {
    tf::Prefs::OpenInMemory();
    GameData::Instance().SelectedMode = mode;
    GameData::Instance().CurrentMode().IsUnlocked = true;
    GameData::Instance().CurrentMode().SelectedLevel = level;
    GameData::Instance().CurrentMode().LevelsUnlocked = level;
}

inline void EnterPlay(tf::Runtime& runtime, int mode, int level) {
    runtime.LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", tf::Scenes::IndexOf("GamePlay"));
    runtime.Frame();
    if (level == 0) {
        // Modes 1 and 2 are prefab instances: their objects' ids carry the instance's.
        const std::string prefix = mode == 0 ? "" : "mode" + std::to_string(mode) + "/";
        for (const char* id : {"okBtn", "touchCtrlsBtn", "horizontalPadBtn"}) {
            runtime.FindById(prefix + id)->GetComponent<tf::Button>()->Click();
            runtime.Frame();
        }
    } else {
        runtime.FindById("gameplay")->GetComponent<GamePlayHandler>()->SkipTimeLine();
    }
    for (int i = 0; i < 30; ++i) runtime.Frame();
}

}  // namespace tfbench
