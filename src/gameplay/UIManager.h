#pragma once
// The gameplay scene's screens: the HUD (always-on display, touch controls, skip button, objective
// panel), the pause, level-complete and level-failed panels. Opening the level-complete panel is
// where a completed level becomes progress: the next level is unlocked and the record saved.
// Lives and dies with the gameplay scene.

#include <string>

#include "foundation/SingletonX.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"

class UIManager : public Korvo::Utils::SingletonX<UIManager> {
    TF_COMPONENT(UIManager)
public:
    tf::Ref<tf::SceneObject> GameplayUI_AlwaysOnDisplay;
    tf::Ref<tf::SceneObject> ControlsUI;
    tf::Ref<tf::SceneObject> PausePanel;
    tf::Ref<tf::SceneObject> LevelCompletePanel;
    tf::Ref<tf::SceneObject> LevelFailPanel;
    /// Its first child carries the Text that shows the objective.
    tf::Ref<tf::SceneObject> ObjectivePanel;
    tf::Ref<tf::Button> SkipBtn;
    tf::Ref<tf::Button> NextLevelBtn;
    /// Set by the scene's first completion report; later reports are ignored.
    bool isLevelCompleting = false;

    /// HUD and controls per `value`, the skip button per its opposite, HUD markers per `value`.
    void ActivateHud(bool value);
    void SetObjectiveText(std::string obj);
    void PauseBtn();
    void ResumeBtn();
    /// The first call shows the level-complete panel after `timer` seconds of game time (at once
    /// for 0); later calls do nothing.
    void OpenLevelComplete(float timer);
    void OnLevelComplete();
    void NextBtn();
    void RestartBtn();
    void MainMenuBtn();
    void OpenFailPanel();
    void GenericClick();

    static void Reflect(tf::TypeBuilder<UIManager>& t);

protected:
    void OnCreate() override;
    void OnStart() override;
    /// Losing the window's focus while playing opens the pause panel, asking for no ad.
    void OnUpdate() override;

private:
    /// The pause panel; `pressed` (the pause button) also clicks and asks for the ads.
    void OpenPause(bool pressed);
    void SetPanel(const tf::Ref<tf::SceneObject>& object, bool active);
    void ReleaseCursor();

    // Set once the last level's Next action replaces NextBtn: the button's scene binding to
    // NextBtn runs after code-added actions and must not raise the level it just reset.
    bool m_NextRebound = false;
};
