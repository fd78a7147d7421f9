#pragma once
// The level cards' records: each card of the chosen mode shows the level's best time and the
// stars it earned (BestTimes: the best-time key and the level data's thresholds). A level never
// completed shows no time and empty stars; a level without thresholds (the tutorial) shows no
// stars.
//
// Scene settings: "bestLabels" (one Text per level), "stars" (three Images per level, level by
// level), "starOn", "starOff".

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class LevelCards : public tf::Component {
    TF_COMPONENT(LevelCards)
public:
    static constexpr int StarsPerLevel = 3;

    std::vector<tf::Ref<tf::Text>> bestLabels;
    std::vector<tf::Ref<tf::Image>> stars;
    tf::Color starOn{1, 0.78f, 0.2f, 1};
    tf::Color starOff{1, 1, 1, 0.18f};

    /// Writes every card for the record's selected mode.
    void Refresh();

    static void Reflect(tf::TypeBuilder<LevelCards>& t);

protected:
    void OnStart() override;
};
