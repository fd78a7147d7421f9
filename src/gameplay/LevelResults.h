#pragma once
// The level-complete panel's results: the time the level took (game time from the start of play
// to the first completion report, so pauses and the panel's delay do not count), the best time
// of that level in that mode (BestTimes, its own preference key) and the stars that time earns;
// and the level-complete jingle, played as a UI sound (on the audio manager's effects source,
// under the effects switch) because opening the panel has paused every game sound.
//
// The panel also says what the next star needs against the best time ("3 stars under 0:25"), and
// the completion is felt as a long vibration (Haptics).
//
// Scene settings: "ui" (the screens; the scene's UIManager when unset), "label" (the results
// Text on the panel), "nextStar" (a Text for the next star's need), "stars" (the panel's star
// images, first to last), "starOn", "starOff", "jingleVolume", "vibrateMilliseconds".

#include <optional>
#include <string>
#include <vector>

#include "gameplay/UIManager.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class LevelResults : public tf::Component {
    TF_COMPONENT(LevelResults)
public:
    tf::Ref<UIManager> ui;
    tf::Ref<tf::Text> label;
    tf::Ref<tf::Text> nextStar;
    std::vector<tf::Ref<tf::Image>> stars;
    tf::Color starOn{1, 0.78f, 0.2f, 1};
    tf::Color starOff{1, 1, 1, 0.18f};
    float jingleVolume = 0.8f;
    int vibrateMilliseconds = 220;

    /// Game seconds of play so far (frozen at the first completion report).
    float Seconds() const { return m_Seconds; }
    /// Set once the panel has opened and the time was recorded.
    bool Shown() const { return m_Shown; }
    /// The results line for a time, the best before it (if any) and whether it beat that best.
    static std::string Line(float seconds, const std::optional<float>& previousBest, bool newBest);

    static void Reflect(tf::TypeBuilder<LevelResults>& t);

protected:
    void OnLateUpdate() override;

private:
    void Show();

    float m_Seconds = 0;
    bool m_Shown = false;
};
