/*
 * Applies the progress record to the mode buttons at start and writes the player's choice back to
 * it. Locking comes first, then each button gets a listener that leads to SelectMode. The screen
 * buttons only play the click and change the scene, so the choice travels to the next screen in
 * the shared record and not as an argument.
 */
#include "frontend/ModeSelectionHandler.h"

#include "foundation/GameData.h"
#include "frontend/SceneHandler.h"
#include "frontend/SelectionButtons.h"
#include "platform/core/Log.h"

using Progress = DataManagementX::DataBase<GameData>;

void ModeSelectionHandler::Reflect(tf::TypeBuilder<ModeSelectionHandler>& t) {
    t.Field("modesButton", &ModeSelectionHandler::modesButton);
    t.Method("SelectMode", &ModeSelectionHandler::SelectMode);
    t.Method("NextBtn", &ModeSelectionHandler::NextBtn);
    t.Method("OnClickBack", &ModeSelectionHandler::OnClickBack);
    t.Method("GenericClip", &ModeSelectionHandler::GenericClip);
}

void ModeSelectionHandler::OnStart() {
    // When the check fails, neither locks nor listeners are set up, so a press on a mode button
    // selects nothing through this handler.
    if (!SelectionButtons::Check(*this, modesButton, "modesButton", GameData::ModeCount)) return;
    UnlockModes();
    AddListeners();
}

// Only locks: a button the scene already holds as not interactable is not opened here, even if its
// mode is unlocked.
void ModeSelectionHandler::UnlockModes() {
    const GameData& data = Progress::Instance();
    const int count = static_cast<int>(data.GameplayModes.size());
    // A stored record may have fewer modes than there are buttons: a mode it lacks stays locked.
    for (int m = 0; m < static_cast<int>(modesButton.size()); ++m)
        if ((m >= count || !data.GameplayModes[static_cast<std::size_t>(m)].IsUnlocked) && modesButton[static_cast<std::size_t>(m)])
            SelectionButtons::Lock(*modesButton[static_cast<std::size_t>(m)]);
}

void ModeSelectionHandler::AddListeners() {
    SelectionButtons::AddListeners(*this, modesButton, [this](int i) { SelectMode(i); });
}

void ModeSelectionHandler::SelectMode(int index) {
    // Comes before the index test, so a rejected index clicks too.
    GenericClip();
    // A scene binding may pass any index; the record only has its three modes.
    if (index < 0 || index >= GameData::ModeCount || index >= static_cast<int>(Progress::Instance().GameplayModes.size())) {
        // The record's own size counts as well: with two stored modes, index 2 is below ModeCount
        // but still ends here, and the earlier selection stays.
        tf::Log::Error("Mode " + std::to_string(index) + " does not exist", this);
        return;
    }
    Progress::Instance().SelectedMode = index;
    SelectionButtons::Mark(modesButton, index);
    tf::Log::Info("Mode " + std::to_string(index) + " selected");
}

// Does not ask for a choice first: without one, SelectedMode stays as the record has it.
void ModeSelectionHandler::NextBtn() {
    GenericClip();
    SceneHandler::ChangeScene(AllScenes::LevelSelection);
}

void ModeSelectionHandler::OnClickBack() {
    GenericClip();
    SceneHandler::ChangeScene(AllScenes::MainMenu);
}

void ModeSelectionHandler::GenericClip() { SelectionButtons::Click(); }
