/*
 * Walks the player through TutorPanels by button clicks, with the clock stopped except during two
 * practice spells. OnPlayerActivate shows the first panel and binds the buttons; every handler but
 * the last then moves the shared panelIndex on through ActivatePanel, at once or by CallAfter when
 * practice ends. The handlers don't check which panel is up, so they rely on the buttons being
 * pressed in panel order. The last one hides its panel and calls LevelCompleted.
 */
#include "gameplay/Level1Handler.h"

#include <string>

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
tf::AudioClipPtr Clip(tf::AudioClipPtr AudioClipSources::*clip) {
    AudioClipSources* clips = AudioClipSources::Instance.Get();
    return clips ? clips->*clip : nullptr;
}
}  // namespace

void Level1Handler::OnSceneLoad() {}

void Level1Handler::OnPlayerActivate() {
    tf::Time::SetTimeScale(0);
    // Takes panelIndex from -1 to 0. The first two buttons lead to panels 1 and 2, and the
    // horizontal practice ends on 3.
    ActivatePanel();
    AudioManager::Instance()->StopMusic();

    Bind(okBtn, "okBtn", [this] {
        GenericClick();
        ActivatePanel();
    });
    Bind(touchCtrlsBtn, "touchCtrlsBtn", [this] {
        GenericClick();
        ActivatePanel();
    });
    Bind(horizontalPadBtn, "horizontalPadBtn", [this] {
        GenericClick();
        HideCurrentPanel();
        // Both calls wait in game time, so neither comes due until the clock is set running below.
        CallAfter(HorizontalPracticeSeconds, [this] { ActivatePanel(); });
        CallAfter(HorizontalPracticeSeconds, [this] { Pause(); });
        tf::Time::SetTimeScale(1);
        AudioManager::Instance()->PlayMusic(Clip(&AudioClipSources::AboveWaterLoop), 0.5f, false);
    });
    Bind(letsDoItBtn, "letsDoItBtn", [this] {
        GenericClick();
        HideCurrentPanel();
        tf::Time::SetTimeScale(0);
        ActivatePanel();
    });
    Bind(verticalPadBtn, "verticalPadBtn", [this] {
        GenericClick();
        HideCurrentPanel();
        CallAfter(VerticalPracticeSeconds, [this] { ActivatePanel(); });
        CallAfter(VerticalPracticeSeconds, [this] { Pause(); });
        tf::Time::SetTimeScale(1);
        // Picks up the sounds that Pause stopped when the horizontal practice ended.
        AudioManager::Instance()->ResumeAllSounds();
    });
    Bind(tutorCompleted, "tutorCompleted", [this] {
        GenericClick();
        HideCurrentPanel();
        tf::Time::SetTimeScale(0);
        LevelCompleted();
    });
}

void Level1Handler::Bind(const tf::Ref<tf::Button>& button, const char* setting, std::function<void()> action) {
    // An unset button is logged and skipped, so the others still get bound.
    if (!button) {
        tf::Log::Error("Level1Handler on \"" + GetSceneObject().Name() + "\": " + setting + " is not set", this);
        return;
    }
    button->AddListener(*this, std::move(action));
}

void Level1Handler::ActivatePanel() {
    // The index moves on even when the entry is null, so an empty slot still takes up a step.
    ++panelIndex;
    for (size_t i = 0; i < TutorPanels.size(); ++i)
        if (TutorPanels[i]) TutorPanels[i]->SetActive(static_cast<int>(i) == panelIndex);
}

void Level1Handler::HideCurrentPanel() {
    // The index runs past the list once every panel has been shown.
    if (panelIndex < 0 || panelIndex >= static_cast<int>(TutorPanels.size())) return;
    // panelIndex stays as it is, so the next ActivatePanel goes on to the following panel.
    if (const auto& panel = TutorPanels[static_cast<size_t>(panelIndex)]) panel->SetActive(false);
}

void Level1Handler::Pause() {
    AudioManager::Instance()->PauseAllSounds();
    tf::Time::SetTimeScale(0);
}

void Level1Handler::GenericClick() {
    AudioManager::Instance()->PlaySfx(Clip(&AudioClipSources::UIClick), true, 0.5f);
}

void Level1Handler::Reflect(tf::TypeBuilder<Level1Handler>& t) {
    ReflectLevelData(t);
    t.Field("okBtn", &Level1Handler::okBtn);
    t.Field("touchCtrlsBtn", &Level1Handler::touchCtrlsBtn);
    t.Field("horizontalPadBtn", &Level1Handler::horizontalPadBtn);
    t.Field("letsDoItBtn", &Level1Handler::letsDoItBtn);
    t.Field("verticalPadBtn", &Level1Handler::verticalPadBtn);
    t.Field("tutorCompleted", &Level1Handler::tutorCompleted);
    t.Field("TutorPanels", &Level1Handler::TutorPanels);
    t.Method("ActivatePanel", &Level1Handler::ActivatePanel);
    t.Method("Pause", &Level1Handler::Pause);
    t.Method("GenericClick", &Level1Handler::GenericClick);
}
