/*
 * Fills the level cards with best times and stars for the selected mode. It runs once at the
 * start, so a later change of mode or record shows only after another call to Refresh. Labels and
 * stars are matched to levels by their position in the lists, and absent or empty entries are
 * skipped.
 */
#include "frontend/LevelCards.h"

#include "foundation/GameData.h"
#include "foundation/BestTimes.h"
#include "platform/core/SceneObject.h"

void LevelCards::Reflect(tf::TypeBuilder<LevelCards>& t) {
    t.Field("bestLabels", &LevelCards::bestLabels);
    t.Field("stars", &LevelCards::stars);
    t.Field("starOn", &LevelCards::starOn);
    t.Field("starOff", &LevelCards::starOff);
}

void LevelCards::OnStart() { Refresh(); }

void LevelCards::Refresh() {
    const int mode = GameData::Instance().SelectedMode;
    for (int level = 0; level < GameData::LevelCount; ++level) {
        const std::optional<float> best = BestTimes::Best(mode, level);
        const auto k = static_cast<std::size_t>(level);
        if (k < bestLabels.size() && bestLabels[k]) {
            // The best, then what the next star needs on a line of its own.
            const std::string next = BestTimes::NextStar(mode, level, best);
            std::string text = best ? "Best " + BestTimes::Format(*best) : "";
            if (!next.empty()) text += (text.empty() ? "" : "\n") + next;
            bestLabels[k]->SetText(std::move(text));
        }
        // Thresholds decide whether stars show at all; a rated level without a time shows them all
        // in starOff.
        const bool rated = BestTimes::Thresholds(mode, level).has_value();
        const int earned = best ? BestTimes::Stars(mode, level, *best) : 0;
        for (int s = 0; s < StarsPerLevel; ++s) {
            // Level 2's second star is at 2 * 3 + 1 = 7.
            const auto i = k * StarsPerLevel + static_cast<std::size_t>(s);
            if (i >= stars.size() || !stars[i]) continue;
            stars[i]->GetSceneObject().SetActive(rated);
            stars[i]->SetColor(s < earned ? starOn : starOff);
        }
    }
}
