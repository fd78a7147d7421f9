// The three levels whose objective is a kill of one marked kind: swimmers, the boat, the boss.

#include "gameplay/Level3Handler.h"
#include "gameplay/Level4Handler.h"
#include "gameplay/Level5Handler.h"

// The objective is set first and does not depend on the list. Empty slots are skipped, so three
// slots with two filled give two markers. Nothing ties the required kill count to the list size,
// so the two have to be kept in step in the scene.
void Level3Handler::OnSceneLoad() {
    SetObjective(mainObjective);
    for (const auto& human : allHuman)
        if (human) AttachMarker(HudElement, "HudElement", human->GetTransform());
}

void Level3Handler::Reflect(tf::TypeBuilder<Level3Handler>& t) {
    ReflectLevelData(t);
    t.Field("HudElement", &Level3Handler::HudElement);
    t.Field("mainObjective", &Level3Handler::mainObjective);
    t.Field("allHuman", &Level3Handler::allHuman);
}

// An unset enemyBoat means no marker and no log entry, while the objective still stands.
void Level4Handler::OnSceneLoad() {
    SetObjective(mainObjective);
    if (enemyBoat) AttachMarker(HudElement, "HudElement", enemyBoat->GetTransform());
}

void Level4Handler::Reflect(tf::TypeBuilder<Level4Handler>& t) {
    ReflectLevelData(t);
    t.Field("HudElement", &Level4Handler::HudElement);
    t.Field("enemyBoat", &Level4Handler::enemyBoat);
    t.Field("mainObjective", &Level4Handler::mainObjective);
}

void Level5Handler::OnSceneLoad() {
    // mainObjective defaults to Fish with a count of 0, so the scene has to name the kind and
    // number.
    SetObjective(mainObjective);
    if (enemyBoat) AttachMarker(HudElement, "HudElement", enemyBoat->GetTransform());
}

void Level5Handler::Reflect(tf::TypeBuilder<Level5Handler>& t) {
    ReflectLevelData(t);
    t.Field("HudElement", &Level5Handler::HudElement);
    t.Field("enemyBoat", &Level5Handler::enemyBoat);
    t.Field("mainObjective", &Level5Handler::mainObjective);
}
