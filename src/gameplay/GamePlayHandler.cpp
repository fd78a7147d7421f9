#include "gameplay/GamePlayHandler.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "foundation/GameData.h"
#include "gameplay/UIManager.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

void GamePlayHandler::OnCreate() { CreateInstance(false); }

void GamePlayHandler::OnStart() {
    ActivatePlayer(false, false);
    InitValues();
}

// Level indexes start at 0, so with five levels per mode index 4 passes this test and index 3 does
// not.
bool GamePlayHandler::IsLastLevel() const { return GameData::Instance().CurrentMode().SelectedLevel > 3; }

bool GamePlayHandler::NewLevelUnlocked() const {
    const GameModes& mode = GameData::Instance().CurrentMode();
    // With SelectedLevel 2 and LevelsUnlocked 2, 3 > 2 gives true; with LevelsUnlocked 3,
    // replaying the same level gives false.
    return mode.SelectedLevel + 1 > mode.LevelsUnlocked;
}

void GamePlayHandler::InitValues() {
    if (LacksRequired()) return;
    try {
        GameData& data = GameData::Instance();
        const int selectedMode = data.SelectedMode;
        if (selectedMode < 0 || selectedMode >= static_cast<int>(m_LevelModes.size()))
            throw std::out_of_range("mode index " + std::to_string(selectedMode) + " is outside m_LevelModes (" +
                                    std::to_string(m_LevelModes.size()) + " entries)");
        const int selectedLevel = data.CurrentMode().SelectedLevel;
        LevelModes* mode = m_LevelModes[static_cast<size_t>(selectedMode)].Get();
        if (!mode) throw std::runtime_error("m_LevelModes[" + std::to_string(selectedMode) + "] is not set");
        m_CurrentMode.Reset(mode);
        LevelData* level = nullptr;
        mode->ActivateLevel(selectedLevel, level);
        m_CurrentLevel.Reset(level);
        level->OnSceneLoad();
    } catch (const std::exception& e) {
        tf::Log::Error("There's Something Wrong With The GamePlayHandler!!!", this);
        tf::Log::Error(e.what(), this);
        return;
    }
    if (m_CurrentLevel->IsTimeLineAvailable())
        StartRoutine(StartCutCam());
    else
        StartGamePlay();
}

// Requires a level with a StartingCutcam, which InitValues checks before starting the routine. The
// HUD stays hidden until StartGamePlay shows it again.
tf::Routine GamePlayHandler::StartCutCam() {
    UIManager::Instance()->ActivateHud(false);
    tf::CutscenePlayer* cutscene = m_CurrentLevel->StartingCutcam.Get();
    cutscene->GetSceneObject().SetActive(true);
    cutscene->Play();
    TimelineCam->GetSceneObject().SetActive(true);
    co_await tf::WaitSeconds{static_cast<float>(cutscene->Duration())};
    StartGamePlay();
}

void GamePlayHandler::SkipTimeLine() {
    // Ends the pending wait in StartCutCam, which would otherwise still run on to its own
    // StartGamePlay call.
    StopAllRoutines();
    StartGamePlay();
}

void GamePlayHandler::StartGamePlay() {
    // Play starts once per scene: a second skip press, or a skip with no level open, is ignored.
    if (LacksRequired() || m_PlayStarted || !m_CurrentLevel) return;
    m_PlayStarted = true;
    LevelData& level = *m_CurrentLevel;
    if (level.IsTimeLineAvailable()) {
        level.StartingCutcam->Stop();
        level.StartingCutcam->GetSceneObject().SetActive(false);
    }
    TimelineCam->GetSceneObject().SetActive(false);
    level.OnPlayerActivate();
    ActivatePlayer(true, true);
    UIManager* ui = UIManager::Instance();
    ui->ActivateHud(true);
    ui->SetObjectiveText(level.ObjectiveTxt);
    MonetizationManager::Instance()->ShowBanner(true);
}

void GamePlayHandler::ActivatePlayer(bool value, bool SetPos) {
    if (LacksRequired()) return;
    if (SetPos && m_CurrentLevel && m_CurrentLevel->SpawnPoint) {
        const tf::Transform& spawn = *m_CurrentLevel->SpawnPoint;
        PlayerObj->GetTransform().SetPositionAndRotation(spawn.Position(), spawn.Rotation());
        // The character controller must start from the spawn point, not where the shark was.
        tf::Physics::SyncTransforms();
    }
    PlayerObj->SetActive(value);
    PlayerCam->GetSceneObject().SetActive(value);
}

void GamePlayHandler::LevelCompleted(float timer) { UIManager::Instance()->OpenLevelComplete(timer); }

void GamePlayHandler::LevelFailed() {}

void GamePlayHandler::Reflect(tf::TypeBuilder<GamePlayHandler>& t) {
    t.Field("PlayerObj", &GamePlayHandler::PlayerObj).Required();
    t.Field("PlayerCam", &GamePlayHandler::PlayerCam).Required();
    t.Field("TimelineCam", &GamePlayHandler::TimelineCam).Required();
    t.Field("m_LevelModes", &GamePlayHandler::m_LevelModes);
    t.Method("SkipTimeLine", &GamePlayHandler::SkipTimeLine);
}
