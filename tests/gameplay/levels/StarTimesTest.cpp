// The star thresholds of assets/data/LevelTimes.json against measured play: a player with a
// person's limits (a reaction time of 0.17 to 0.3 s, a thumb on the stick that turns the view in
// proportion to what is left of the turn, no aiming ahead of the target, a bite at most every
// half second and only with the target roughly ahead) plays every hunting level of every mode
// through the input queue (the stick, boost and bite as a gamepad gives them: the queue input
// scripts feed, never the bot's aim), over eight seeds. Its best run must earn three stars, its
// median run at least two, its worst not three, and every run clears. The times and the
// thresholds the rule gives are printed (and kept as test properties), so that the file can be set
// again after a tuning change: docs/settings.md gives the rule and today's figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "creatures/BigBossAI.h"
#include "creatures/BoatAI.h"
#include "creatures/FishAI.h"
#include "creatures/HumanAI.h"
#include "foundation/GameData.h"
#include "foundation/BestTimes.h"
#include "gameplay/LevelResults.h"
#include "gameplay/SharkStats.h"
#include "hunt/IDamageable.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/Keys.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "platform/scene/SceneFile.h"
#include "player/ThirdPersonOrbitCamBasic.h"

namespace tftest {
namespace {

using nlohmann::json;

constexpr int kSeeds = 8;

struct Target {
    IDamageable* creature;
    tf::Transform* at;
};

// The living targets of the opened level's objective.
std::vector<Target> Targets(tf::Runtime& runtime, Species kind) {
    std::vector<Target> out;
    for (tf::SceneObject* o : runtime.AllObjects(false))
        for (const auto& c : o->Components()) {
            IDamageable* d = nullptr;
            if (kind == Species::Fish) d = dynamic_cast<FishAI*>(c.get());
            if (kind == Species::Human) d = dynamic_cast<HumanAI*>(c.get());
            if (kind == Species::BoatWithEnemy) d = dynamic_cast<BoatAI*>(c.get());
            if (kind == Species::MainBoss) d = dynamic_cast<BigBossAI*>(c.get());
            if (d && !d->isDamaged()) out.push_back({d, &o->GetTransform()});
        }
    return out;
}

/// Plays `level` of `mode` with the person-like player; the level's time (LevelResults) when its
/// panel opened, or a negative number when it never did within three minutes.
float PlayLikeAPerson(int mode, int level, int seed) {
    tidefang::PrepareHeadlessRun(static_cast<std::uint64_t>(seed));
    TempDir dir;
    std::string error;
    EXPECT_TRUE(tidefang::StoreSelection(dir.Path(), mode, level, error)) << error;
    tf::Prefs::Open(dir.Path());
    std::vector<std::unique_ptr<tf::Subsystem>> input;
    // A person skips the intro once it has started, about a third of a second in.
    input.push_back(tf::InputScript::Parse(json{{"events", {{{"frame", 20}, {"press", "skipButton"}}}}}.dump(), "player"));
    auto runtime = tidefang::MakeHeadlessRuntime(1.0f / 60.0f, std::move(input));
    runtime->LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", tf::Scenes::IndexOf("GamePlay"));

    // Each seed is another person: reaction 0.17 to 0.3 s, a steadier or a wilder thumb.
    const int lag = 10 + (seed * 5) % 9;
    const float gain = 0.75f + 0.05f * static_cast<float>(seed % 5);
    std::deque<std::vector<tf::Vec3>> seen;  // what the player has taken in, oldest first
    std::vector<Target> targets;
    float seconds = -1;
    bool boosting = false;
    long lastBite = -100;
    float reach = 4.5f;
    for (long f = 0; f < 60L * 180; ++f) {
        tf::SceneObject* shark = runtime->FindById("shark");
        const auto* results = runtime->FindFirst<LevelResults>();
        if (results && results->Shown()) {
            seconds = results->Seconds();
            break;
        }
        if (targets.empty() && shark && shark->ActiveInHierarchy())
            if (const auto* stats = runtime->FindFirst<SharkStats>(); stats && stats->ObjectiveExists) {
                targets = Targets(*runtime, stats->Objective.SpeciesType);
                // Metres from the target's centre at which a bite lands: the boat and the squid are long.
                reach = targets.size() == 1 ? 7.0f : 5.5f;
            }
        if (!targets.empty()) {
            std::vector<tf::Vec3> now;
            for (const Target& t : targets) now.push_back(t.at->Position());
            seen.push_back(std::move(now));
            if (seen.size() > static_cast<std::size_t>(lag)) seen.pop_front();
            const std::vector<tf::Vec3>& old = seen.front();
            const tf::Vec3 me = shark->GetTransform().Position();
            int pick = -1;
            float best = 1e9f;
            for (std::size_t i = 0; i < targets.size(); ++i) {
                if (targets[i].creature->isDamaged()) continue;
                const float d = glm::distance(old[i], me);
                if (d < best) best = d, pick = static_cast<int>(i);
            }
            auto* cam = runtime->FindFirst<ThirdPersonOrbitCamBasic>();
            if (pick >= 0 && cam) {
                const tf::Vec3 to = old[static_cast<std::size_t>(pick)] - me;
                const float yaw = glm::degrees(std::atan2(to.x, to.z));
                float pitch = glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z)));
                // At the surface the shark dives only once the view is steeper than its dive angle.
                if (pitch < -2) pitch = std::min(pitch, -35.0f);
                const float dh = std::remainder(yaw - cam->angleH, 360.0f), dv = pitch - cam->angleV;
                // The thumb: proportional to what is left of the turn, full over 30 degrees.
                tf::Input::QueueAxis("RightStickX", std::clamp(gain * dh / 30.0f, -1.0f, 1.0f));
                tf::Input::QueueAxis("RightStickY", std::clamp(gain * dv / 30.0f, -1.0f, 1.0f));
                const bool far = best > 2.5f;  // boost held through the chase
                if (far != boosting) tf::Input::QueueKey(tf::Key::Space, boosting = far);
                if (best < reach && std::abs(dh) < 45 && f - lastBite >= 30) {
                    tf::Input::QueueKey(tf::Key::F, true);
                    lastBite = f;
                } else if (f - lastBite == 2) {
                    tf::Input::QueueKey(tf::Key::F, false);
                }
            }
        }
        runtime->Frame();
    }
    runtime->Shutdown();
    runtime.reset();
    tf::Prefs::Close();
    GameData::Unload();
    tf::Input::Reset();
    return seconds;
}

TEST(StarTimes, APersonsBestRunEarnsThreeStarsAndAnOrdinaryOneTwo) {
    const char* only = std::getenv("STAR_LEVEL");  // "MODE*10+LEVEL" plays that level alone
    for (int mode = 0; mode < BestTimes::ModeCount; ++mode)
        for (int level = 1; level < GameData::LevelCount; ++level) {
            if (only && std::to_string(mode * 10 + level) != only) continue;
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            const auto thresholds = BestTimes::Thresholds(mode, level);
            ASSERT_TRUE(thresholds);
            std::vector<float> times;
            for (int seed = 1; seed <= kSeeds; ++seed) {
                const float t = PlayLikeAPerson(mode, level, seed);
                EXPECT_GT(t, 0) << "seed " << seed << ": not cleared in three minutes";
                times.push_back(t);
            }
            std::sort(times.begin(), times.end());
            std::string line;
            for (float t : times) line += " " + BestTimes::Format(t);
            // The rule (docs/settings.md): three stars within 1.1 x the second-best run + 0.5 s (one lucky
            // spawn alone does not set it), two within 1.5 x the median run, in whole seconds.
            const float median = (times[kSeeds / 2 - 1] + times[kSeeds / 2]) / 2;
            const float three = std::ceil(1.1f * times[1] + 0.5f), two = std::max(std::ceil(1.5f * median), three + 1);
            std::printf("mode %d level %d:%s   median %.1f   rule: 3 stars %g, 2 stars %g   (shipped %g, %g)\n", mode, level,
                        line.c_str(), static_cast<double>(median), static_cast<double>(three), static_cast<double>(two),
                        static_cast<double>(thresholds->threeStars), static_cast<double>(thresholds->twoStars));
            RecordProperty("mode" + std::to_string(mode) + "level" + std::to_string(level), line);
            EXPECT_EQ(BestTimes::Stars(mode, level, times.front()), 3) << "the best run";
            EXPECT_GE(BestTimes::Stars(mode, level, median), 2) << "the median run";
            EXPECT_LT(BestTimes::Stars(mode, level, times.back()), 3) << "three stars for every run are not worth chasing";
        }
}

}  // namespace
}  // namespace tftest
