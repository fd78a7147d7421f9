/*
 * Sets the fish objective and marks two random fish from the level's list.
 */
#include "gameplay/Level2Handler.h"

#include "platform/core/Random.h"

void Level2Handler::OnSceneLoad() {
    SetObjective(mainObjective);
    const int n = static_cast<int>(allFishes.size());
    // With fewer than two fish the first half would be empty, so no marker is placed, though the
    // objective is already set.
    if (n < 2) return;
    // One marker per half of the list, so the two marked fish always differ.
    const int h = n / 2;
    // With 5 fish h is 2: the first index comes from 0 to 1 and the second from 2 to 4, which
    // relies on Range leaving out its upper bound. An empty slot drawn here costs its marker.
    for (const int index : {tf::Random::Range(0, h), tf::Random::Range(h, n)}) {
        if (FishAI* fish = allFishes[static_cast<size_t>(index)].Get())
            AttachMarker(FishHudElement, "FishHudElement", fish->GetTransform());
    }
}

void Level2Handler::LevelCompleted() { LevelData::LevelCompleted(); }

void Level2Handler::Reflect(tf::TypeBuilder<Level2Handler>& t) {
    ReflectLevelData(t);
    t.Field("FishHudElement", &Level2Handler::FishHudElement);
    t.Field("mainObjective", &Level2Handler::mainObjective);
    t.Field("allFishes", &Level2Handler::allFishes);
}
