/*
 * Runs the level screen on the shared progress record. At the start it checks the button list,
 * locks the levels not yet reached and connects the clicks. A click then writes the chosen level
 * into the record's selected mode and marks its button, while Next and Back only change the scene.
 */
#include "frontend/LevelSelectionHandler.h"

#include <algorithm>

#include "foundation/GameData.h"
#include "frontend/SceneHandler.h"
#include "frontend/SelectionButtons.h"
#include "platform/core/Log.h"

using Progress = DataManagementX::DataBase<GameData>;

void LevelSelectionHandler::Reflect(tf::TypeBuilder<LevelSelectionHandler>& t) {
    t.Field("levelButtons", &LevelSelectionHandler::levelButtons);
    t.Method("SelectLevel", &LevelSelectionHandler::SelectLevel);
    t.Method("NextBtn", &LevelSelectionHandler::NextBtn);
    t.Method("OnClickBack", &LevelSelectionHandler::OnClickBack);
    t.Method("GenericClip", &LevelSelectionHandler::GenericClip);
}

void LevelSelectionHandler::OnStart() {
    // A failed check ends the setup here, with no button locked or connected.
    if (!SelectionButtons::Check(*this, levelButtons, "levelButtons", GameData::LevelCount)) return;
    UnlockLevels();
    AddListeners();
}

void LevelSelectionHandler::UnlockLevels() {
    // A stored record may hold any value: the first level is always open, all five at most. A
    // selected mode the record does not have opens none.
    const GameData& data = Progress::Instance();
    const GameModes* mode = data.FindCurrentMode();
    if (!mode) tf::Log::Error("Mode " + std::to_string(data.SelectedMode) + " is not in the progress record", this);
    // A stored 9 becomes 4 and opens all five levels; a stored -2 becomes 0 and opens the first.
    // Without a mode, -1 makes every button count as locked and the log report 0.
    const int u = mode ? std::clamp(mode->LevelsUnlocked, 0, GameData::LevelCount - 1) : -1;
    tf::Log::Info(std::to_string(u + 1) + " Levels are Unlocked!");
    for (int k = 0; k < GameData::LevelCount && k < static_cast<int>(levelButtons.size()); ++k)
        if (k > u && levelButtons[static_cast<std::size_t>(k)]) SelectionButtons::Lock(*levelButtons[static_cast<std::size_t>(k)]);
}

void LevelSelectionHandler::AddListeners() {
    // The callback holds a plain pointer to this handler, so it must not be called once the
    // handler is gone.
    SelectionButtons::AddListeners(*this, levelButtons, [this](int i) { SelectLevel(i); });
}

void LevelSelectionHandler::SelectLevel(int index) {
    // Comes before the checks, so a refused choice clicks too.
    GenericClip();
    if (index < 0 || index >= GameData::LevelCount) {
        tf::Log::Error("Level " + std::to_string(index) + " does not exist", this);
        return;
    }
    GameData& data = Progress::Instance();
    GameModes* mode = data.FindCurrentMode();
    if (!mode) {
        tf::Log::Error("Mode " + std::to_string(data.SelectedMode) + " is not in the progress record", this);
        return;
    }
    // Writes through the pointer into the shared record itself, not a copy.
    mode->SelectedLevel = index;
    SelectionButtons::Mark(levelButtons, index);
    tf::Log::Info("Level " + std::to_string(index) + " of mode " + std::to_string(data.SelectedMode) + " selected");
}

void LevelSelectionHandler::NextBtn() {
    GenericClip();
    // No choice is required first: without one, the record's earlier SelectedLevel stands.
    SceneHandler::ChangeScene(AllScenes::Loading);
}

void LevelSelectionHandler::OnClickBack() {
    GenericClip();
    SceneHandler::ChangeScene(AllScenes::ModeSelection);
}

void LevelSelectionHandler::GenericClip() { SelectionButtons::Click(); }
