/*
 * Turns scene values into stored names and passes them on as a load, or as a reload for the
 * running scene.
 */
#include "frontend/SceneHandler.h"

#include "platform/core/Scenes.h"

std::string_view SceneName(AllScenes scene) {
    switch (scene) {
        case AllScenes::MainMenu: return "MainMenu";
        case AllScenes::Loading: return "Loading";
        case AllScenes::ModeSelection: return "ModeSelection";
        case AllScenes::LevelSelection: return "LevelSelection";
        case AllScenes::GamePlay: return "GamePlay";
        case AllScenes::_Current: break;
    }
    return {};
}

void SceneHandler::ChangeScene(AllScenes scene) {
    // Handled first, because this value has no name to load by.
    if (scene == AllScenes::_Current) {
        tf::Scenes::Reload();
        return;
    }
    tf::Scenes::Load(SceneName(scene));
}
