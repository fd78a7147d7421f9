/*
 * Opens and closes the gameplay panels, with the time scale as the state they share: opening the
 * pause, complete or fail panel sets it to 0, and the buttons that resume or change scene set it
 * back to 1. A completed level enters through OpenLevelComplete, which takes one report and leads
 * to OnLevelComplete; that either unlocks the next level and saves, or rebinds the Next button on
 * the last level. The buttons for next and restart then reload the current scene, with
 * SelectedLevel saying which level is meant.
 */
#include "gameplay/UIManager.h"

#include <string>

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "foundation/GameData.h"
#include "frontend/SceneHandler.h"
#include "gameplay/GamePlayHandler.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/hud/HudMarker.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

void UIManager::OnCreate() {
    CreateInstance(false);
    tf::Application::SetTargetFrameRate(tf::Application::RefreshRate());
}

void UIManager::OnStart() {
    isLevelCompleting = false;
    ReleaseCursor();
    // Names are gathered first so that one log line lists every unset reference, for example
    // "setting not set: PausePanel SkipBtn".
    std::string missing;
    if (!GameplayUI_AlwaysOnDisplay) missing += " GameplayUI_AlwaysOnDisplay";
    if (!ControlsUI) missing += " ControlsUI";
    if (!PausePanel) missing += " PausePanel";
    if (!LevelCompletePanel) missing += " LevelCompletePanel";
    if (!LevelFailPanel) missing += " LevelFailPanel";
    if (!ObjectivePanel) missing += " ObjectivePanel";
    if (!SkipBtn) missing += " SkipBtn";
    if (!NextLevelBtn) missing += " NextLevelBtn";
    // The screens still work without the missing pieces; each operation skips what is not there.
    if (!missing.empty())
        tf::Log::Error("UIManager on \"" + GetSceneObject().Name() + "\": setting not set:" + missing, this);
}

void UIManager::SetPanel(const tf::Ref<tf::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void UIManager::OnUpdate() {
    if (!tf::Input::FocusLost()) return;
    // Only while the game runs: not in the cut-scene, and not while a panel (pause, complete,
    // fail, a tutorial page) already holds the clock at 0.
    const GamePlayHandler* driver = tf::FindFirst<GamePlayHandler>();
    if (!driver || !driver->PlayStarted() || tf::Time::TimeScale() == 0) return;
    // With no pause panel to show, a lost focus must not stop the clock, or the game would freeze
    // with nothing on screen to explain it.
    if (!PausePanel || PausePanel->ActiveSelf()) return;
    OpenPause(false);
}

void UIManager::ReleaseCursor() {
    tf::Cursor::SetLockState(tf::CursorLockMode::None);
    tf::Cursor::SetVisible(true);
}

void UIManager::ActivateHud(bool value) {
    SetPanel(GameplayUI_AlwaysOnDisplay, value);
    SetPanel(ControlsUI, value);
    if (SkipBtn) SkipBtn->GetSceneObject().SetActive(!value);
    tf::HudMarkers::SetEnabled(value);
}

void UIManager::SetObjectiveText(std::string obj) {
    if (!ObjectivePanel) return;
    const auto& children = ObjectivePanel->GetTransform().Children();
    // Calling front() on an empty list is undefined, so a panel without children takes the null
    // path and ends in the same error as a first child without a Text.
    tf::Text* label = children.empty() ? nullptr : children.front()->GetSceneObject().GetComponent<tf::Text>();
    if (!label) {
        tf::Log::Error("UIManager on \"" + GetSceneObject().Name() +
                           "\": ObjectivePanel's first child has no Text for the objective",
                       this);
        return;
    }
    label->SetText(std::move(obj));
}

void UIManager::PauseBtn() { OpenPause(true); }

void UIManager::OpenPause(bool pressed) {
    // The zero time scale also makes OnUpdate return early, so losing focus again while paused
    // does not reopen the panel.
    tf::Time::SetTimeScale(0);
    SetPanel(PausePanel, true);
    ReleaseCursor();
    // A pause the player did not ask for (a hidden page, a lost focus) is no moment for an ad:
    // coming back to the game would mean a full-screen ad every time.
    if (!pressed) return;
    GenericClick();
    MonetizationManager::Instance()->ShowMrec(false);
    MonetizationManager::Instance()->ShowInterstitial();
}

void UIManager::ResumeBtn() {
    GenericClick();
    tf::Time::SetTimeScale(1);
    SetPanel(PausePanel, false);
    ReleaseCursor();
    // Runs after either kind of pause, including the focus-loss one that asked for no ad.
    MonetizationManager::Instance()->HideMrec();
}

void UIManager::OpenLevelComplete(float timer) {
    if (isLevelCompleting) return;
    // The flag goes up before the wait, not when the panel opens: with a timer of 2, a second
    // report one second later returns at once instead of scheduling another opening.
    isLevelCompleting = true;
    if (timer > 0)
        CallAfter(timer, [this] { OnLevelComplete(); });
    else
        OnLevelComplete();
}

void UIManager::OnLevelComplete() {
    AudioManager::Instance()->PauseAllSounds();
    tf::Time::SetTimeScale(0);
    SetPanel(LevelCompletePanel, true);
    ReleaseCursor();
    MonetizationManager::Instance()->ShowMrec(false);
    MonetizationManager::Instance()->ShowInterstitial();

    const GamePlayHandler* driver = GamePlayHandler::Instance();
    // The last level has nothing after it to unlock, so this branch only redirects the Next button
    // and returns before the progress code.
    if (driver->IsLastLevel()) {
        if (NextLevelBtn) {
            m_NextRebound = true;
            NextLevelBtn->RemoveAllListeners();
            NextLevelBtn->AddListener(*this, [] {
                // The panel stopped the clock and OnStart does not restart it, so the exit from
                // the panel has to do so before the scene reloads.
                tf::Time::SetTimeScale(1);
                MonetizationManager::Instance()->HideMrec();
                // Back to the first level after the tutorial, not to the tutorial itself.
                GameData::Instance().CurrentMode().SelectedLevel = 1;
                SceneHandler::ChangeScene(AllScenes::_Current);
            });
        }
        return;
    }
    if (driver->NewLevelUnlocked()) {
        GameData& data = GameData::Instance();
        // The value is assigned, not raised to a maximum: finishing level 3 stores 4. It depends
        // on NewLevelUnlocked being false on a replay, since replaying level 2 with 6 unlocked
        // would otherwise store 3.
        data.CurrentMode().LevelsUnlocked = data.CurrentMode().SelectedLevel + 1;
        GameData::Save();
        tf::Log::Info("Level with index " + std::to_string(data.CurrentMode().LevelsUnlocked) +
                          " is Unlocked , Mode Index " + std::to_string(data.SelectedMode),
                      this);
    }
}

void UIManager::NextBtn() {
    GenericClick();
    // On the last level the rebound action has already set SelectedLevel to 1 when this runs;
    // going on would make it 2 and ask for a second scene change.
    if (m_NextRebound) return;
    tf::Time::SetTimeScale(1);
    // Must come before ChangeScene, so that the reloaded scene finds the new selection.
    GameData::Instance().CurrentMode().SelectedLevel += 1;
    SceneHandler::ChangeScene(AllScenes::_Current);
    MonetizationManager::Instance()->HideMrec();
}

void UIManager::RestartBtn() {
    GenericClick();
    tf::Time::SetTimeScale(1);
    MonetizationManager::Instance()->HideBanner();
    MonetizationManager::Instance()->HideMrec();
    // SelectedLevel is left alone, which is what makes this reload a restart rather than a step to
    // another level.
    SceneHandler::ChangeScene(AllScenes::_Current);
}

void UIManager::MainMenuBtn() {
    GenericClick();
    tf::Time::SetTimeScale(1);
    ReleaseCursor();
    MonetizationManager::Instance()->HideBanner();
    MonetizationManager::Instance()->HideMrec();
    SceneHandler::ChangeScene(AllScenes::MainMenu);
}

// Unlike the level-complete path, this neither pauses the sounds nor writes any progress.
void UIManager::OpenFailPanel() {
    tf::Time::SetTimeScale(0);
    SetPanel(LevelFailPanel, true);
    ReleaseCursor();
    MonetizationManager::Instance()->ShowMrec(false);
    MonetizationManager::Instance()->ShowInterstitial();
}

void UIManager::GenericClick() {
    AudioClipSources* clips = AudioClipSources::Instance.Get();
    // Without an AudioClipSources instance the clip is passed as null, so the missing object is
    // not dereferenced here.
    AudioManager::Instance()->PlaySfx(clips ? clips->UIClick : nullptr, true, 0.25f);
}

void UIManager::Reflect(tf::TypeBuilder<UIManager>& t) {
    t.Field("GameplayUI_AlwaysOnDisplay", &UIManager::GameplayUI_AlwaysOnDisplay);
    t.Field("ControlsUI", &UIManager::ControlsUI);
    t.Field("PausePanel", &UIManager::PausePanel);
    t.Field("LevelCompletePanel", &UIManager::LevelCompletePanel);
    t.Field("LevelFailPanel", &UIManager::LevelFailPanel);
    t.Field("ObjectivePanel", &UIManager::ObjectivePanel);
    t.Field("SkipBtn", &UIManager::SkipBtn);
    t.Field("NextLevelBtn", &UIManager::NextLevelBtn);
    // The methods published for binding by name. OnLevelComplete is left out: the published way in
    // is OpenLevelComplete, which holds the once-only guard.
    t.Method("PauseBtn", &UIManager::PauseBtn);
    t.Method("ResumeBtn", &UIManager::ResumeBtn);
    t.Method("OpenLevelComplete", &UIManager::OpenLevelComplete);
    t.Method("NextBtn", &UIManager::NextBtn);
    t.Method("RestartBtn", &UIManager::RestartBtn);
    t.Method("MainMenuBtn", &UIManager::MainMenuBtn);
    t.Method("OpenFailPanel", &UIManager::OpenFailPanel);
    t.Method("GenericClick", &UIManager::GenericClick);
}
