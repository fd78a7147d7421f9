#pragma once
// The gameplay driver: opens the level that the progress record selects (mode and level content,
// the level script's objective, its intro cut-scene with a skip button), then places and shows the
// shark and its camera, shows the HUD and asks for a banner. Completion goes on to the gameplay
// screens. Lives and dies with the gameplay scene.

#include <vector>

#include "foundation/SingletonX.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelModes.h"
#include "hunt/KillReport.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"

class GamePlayHandler : public Korvo::Utils::SingletonX<GamePlayHandler>, public ISharkWatch {
    TF_COMPONENT(GamePlayHandler)
public:
    static constexpr int ModeCount = 3;

    /// The shark; creatures read its transform to find it.
    tf::Ref<tf::SceneObject> PlayerObj;
    /// Follows the shark during play.
    tf::Ref<tf::Camera> PlayerCam;
    /// Shows the intro cut-scene.
    tf::Ref<tf::Camera> TimelineCam;
    /// One entry per game mode, indexed by mode.
    std::vector<tf::Ref<LevelModes>> m_LevelModes = std::vector<tf::Ref<LevelModes>>(ModeCount);

    /// The opened mode and level script; null until InitValues has opened them.
    tf::Ref<LevelModes> m_CurrentMode;
    tf::Ref<LevelData> m_CurrentLevel;

    /// PlayerObj, as the creatures see it.
    tf::SceneObject* Shark() const override { return PlayerObj.Get(); }

    /// The selected level is the mode's last (index 4).
    bool IsLastLevel() const;
    /// Completing the selected level opens a level that was closed.
    bool NewLevelUnlocked() const;

    void InitValues();
    tf::Routine StartCutCam();
    /// The skip button: ends the cut-scene wait and starts play.
    void SkipTimeLine();
    void StartGamePlay();
    /// Shows or hides the shark and its camera; with SetPos, moves the shark to the spawn point.
    void ActivatePlayer(bool value, bool SetPos);
    /// Hands over to the gameplay screens; `timer` is the delay in seconds before the panel.
    void LevelCompleted(float timer);
    void LevelFailed();
    /// Play has started in this scene (the cut-scene, if any, is over).
    bool PlayStarted() const { return m_PlayStarted; }

    static void Reflect(tf::TypeBuilder<GamePlayHandler>& t);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    bool m_PlayStarted = false;
};
