#include "frontend/LevelSelectionHandler.h"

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
    if (!SelectionButtons::Check(*this, levelButtons, "levelButtons", GameData::LevelCount)) return;
    UnlockLevels();
    AddListeners();
}

void LevelSelectionHandler::UnlockLevels() {
    const int u = Progress::Instance().CurrentMode().LevelsUnlocked;
    tf::Log::Info(std::to_string(u + 1) + " Levels are Unlocked!");
    for (int k = 0; k < GameData::LevelCount && k < static_cast<int>(levelButtons.size()); ++k)
        if (k > u && levelButtons[static_cast<std::size_t>(k)]) SelectionButtons::Lock(*levelButtons[static_cast<std::size_t>(k)]);
}

void LevelSelectionHandler::AddListeners() {
    SelectionButtons::AddListeners(*this, levelButtons, [this](int i) { SelectLevel(i); });
}

void LevelSelectionHandler::SelectLevel(int index) {
    GenericClip();
    if (index < 0 || index >= GameData::LevelCount) {
        tf::Log::Error("Level " + std::to_string(index) + " does not exist", this);
        return;
    }
    GameData& data = Progress::Instance();
    data.CurrentMode().SelectedLevel = index;
    SelectionButtons::Mark(levelButtons, index);
    tf::Log::Info("Level " + std::to_string(index) + " of mode " + std::to_string(data.SelectedMode) + " selected");
}

void LevelSelectionHandler::NextBtn() {
    GenericClip();
    SceneHandler::ChangeScene(AllScenes::Loading);
}

void LevelSelectionHandler::OnClickBack() {
    GenericClip();
    SceneHandler::ChangeScene(AllScenes::ModeSelection);
}

void LevelSelectionHandler::GenericClip() { SelectionButtons::Click(); }
