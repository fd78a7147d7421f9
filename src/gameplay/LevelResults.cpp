/*
 * Times a level run and, when the level-complete panel appears, records the time and fills in the
 * result. OnLateUpdate adds up m_Seconds while play runs, then calls Show once; m_Shown then stops
 * both the timing and any second recording.
 */
#include "gameplay/LevelResults.h"

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "foundation/GameData.h"
#include "foundation/BestTimes.h"
#include "gameplay/GamePlayHandler.h"
#include "platform/android/Haptics.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

void LevelResults::Reflect(tf::TypeBuilder<LevelResults>& t) {
    t.Field("ui", &LevelResults::ui);
    t.Field("label", &LevelResults::label);
    t.Field("nextStar", &LevelResults::nextStar);
    t.Field("stars", &LevelResults::stars);
    t.Field("starOn", &LevelResults::starOn);
    t.Field("starOff", &LevelResults::starOff);
    t.Field("jingleVolume", &LevelResults::jingleVolume).Range(0, 1);
    t.Field("vibrateMilliseconds", &LevelResults::vibrateMilliseconds).Range(0, 5000);
}

// A first result has no earlier best and reads "New best!" whatever newBest says. The old time is
// quoted only when it was beaten: 50 seconds against 60 names the 60 as "was".
std::string LevelResults::Line(float seconds, const std::optional<float>& previousBest, bool newBest) {
    std::string line = "Time " + BestTimes::Format(seconds);
    if (newBest && previousBest) return line + "   New best! (was " + BestTimes::Format(*previousBest) + ")";
    if (newBest || !previousBest) return line + "   New best!";
    return line + "   Best " + BestTimes::Format(*previousBest);
}

void LevelResults::OnLateUpdate() {
    if (!ui) ui.Reset(UIManager::Instance());
    if (!ui || m_Shown) return;
    const GamePlayHandler* driver = GamePlayHandler::Instance();
    // Scaled time, so a stopped clock adds nothing and a slowed one adds less: 0.02 seconds at
    // scale 0.1 counts as 0.002. Completion ends the count, leaving out the delay before the
    // panel.
    if (driver && driver->PlayStarted() && !ui->isLevelCompleting) m_Seconds += tf::Time::DeltaTime();
    if (ui->LevelCompletePanel && ui->LevelCompletePanel->ActiveInHierarchy()) Show();
}

void LevelResults::Show() {
    m_Shown = true;
    const GameData& data = GameData::Instance();
    const int mode = data.SelectedMode, level = data.CurrentMode().SelectedLevel;
    // Must be read before Record, or the line could quote this run's own time as the one it beat.
    const std::optional<float> before = BestTimes::Best(mode, level);
    const bool newBest = BestTimes::Record(mode, level, m_Seconds);
    if (label) label->SetText(Line(m_Seconds, before, newBest));
    if (nextStar) nextStar->SetText(BestTimes::NextStar(mode, level, BestTimes::Best(mode, level)));
    const int earned = BestTimes::Stars(mode, level, m_Seconds);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        stars[i]->GetSceneObject().SetActive(earned > 0);  // a level without thresholds shows none
        // Stars light from the front of the list: with 2 earned out of 3, entries 0 and 1 get
        // starOn and entry 2 starOff.
        stars[i]->SetColor(static_cast<int>(i) < earned ? starOn : starOff);
    }
    if (vibrateMilliseconds > 0) tf::Haptics::Vibrate(vibrateMilliseconds);
    AudioClipSources* clips = AudioClipSources::Instance.Get();
    if (AudioManager* audio = AudioManager::Instance(); audio && clips)
        audio->PlaySfx(clips->LevelComplete, true, jingleVolume);
}
