// The shipped gameplay scene, level by level, from its first frame to the level-complete panel and
// the stored progress record. The tutorial is played through the headless runner with an input
// script; the hunting levels are played in process, a fixture leading each target into the
// shark's jaws while scripted presses of the attack button bite.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/ProgressCommand.h"
#include "app/Runner.h"
#include "creatures/IDamageable.h"
#include "foundation/GameData.h"
#include "gameplay/Level2Handler.h"
#include "gameplay/Level3Handler.h"
#include "gameplay/Level4Handler.h"
#include "gameplay/Level5Handler.h"
#include "gameplay/SharkStats.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/Keys.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/UiTransform.h"
#include "player/ThirdPersonOrbitCamBasic.h"

namespace tftest {
namespace {

using nlohmann::json;

const std::string kLevelsDir = std::string(TIDEFANG_TEST_DIR) + "/gameplay/levels/";

json Record(const std::string& dataDir) {
    std::ostringstream out, err;
    EXPECT_EQ(ProgressCommand({"show", "--data-dir", dataDir}, out, err), 0) << err.str();
    GameData::Unload();
    return json::parse(out.str());
}

/// Stores a record of mode 0 with `level` selected and open, as the level selection leaves it.
void SelectLevel(const TempDir& dir, int level) {
    std::string error;
    ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), 0, level, error)) << error;
}

bool ActiveInHierarchy(const json& dump, const std::string& id) {
    for (const auto& o : dump["objects"])
        if (o["id"] == id) return o["activeInHierarchy"].get<bool>();
    ADD_FAILURE() << "no object " << id << " in the dump";
    return false;
}

TEST(Tutorial, TheInputScriptPlaysEveryPanelAndTheLastButtonOpensLevelOne) {
    TempDir dir;
    const std::string dump = (dir.Path() / "dump.json").string(), log = (dir.Path() / "log.jsonl").string();
    GameData::Unload();
    const int code = tidefang::Run(tidefang::ParseCommandLine(
        {"--headless", "--scene", "GamePlay", "--frames", "1150", "--data-dir", dir.Path().string(), "--input",
         kLevelsDir + "Tutorial.input.json", "--dump", dump, "--log-json", log}));
    GameData::Unload();
    ASSERT_EQ(code, 0);

    const json state = json::parse(std::ifstream(dump));
    EXPECT_TRUE(ActiveInHierarchy(state, "levelCompletePanel"));
    EXPECT_FALSE(ActiveInHierarchy(state, "pausePanel")) << "Escape on a tutorial panel must not pause under it";
    EXPECT_EQ(state["timeScale"], 0.0);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(ActiveInHierarchy(state, "tutorPanel" + std::to_string(i))) << i;
    std::ifstream lines(log);
    bool unlocked = false;
    for (std::string line; std::getline(lines, line);) {
        const json j = json::parse(line);
        EXPECT_NE(j["level"], "error") << line;
        unlocked |= j["message"] == "Level with index 1 is Unlocked , Mode Index 0";
    }
    EXPECT_TRUE(unlocked);
    const json record = Record(dir.Path().string());
    EXPECT_EQ(record["GameplayModes"][0]["LevelsUnlocked"], 1);
    EXPECT_EQ(record["GameplayModes"][0]["SelectedLevel"], 0);
}

// The runner's set-up, kept in process so that the test can reach the scene between frames.
class HuntingLevel : public ::testing::Test {
protected:
    void SetUp() override {
        tidefang::PrepareHeadlessRun(11);
        m_LogSink = tf::Log::AddSink([this](const tf::LogRecord& r) {
            if (r.level == tf::LogLevel::Error) errors.push_back(r.message);
        });
    }
    void TearDown() override {
        if (runtime) Stop();
        tf::Log::RemoveSink(m_LogSink);
        GameData::Unload();
    }

    void Start(int level, const std::string& inputScript) {
        SelectLevel(dir, level);
        tf::Prefs::Open(dir.Path());
        std::vector<std::unique_ptr<tf::Subsystem>> input;
        input.push_back(tf::InputScript::Parse(inputScript, "levels input"));
        runtime = tidefang::MakeHeadlessRuntime(1.0f / 60.0f, std::move(input));
        runtime->LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", tf::Scenes::IndexOf("GamePlay"));
    }
    void Stop() {
        runtime->Shutdown();
        runtime.reset();
        tf::Prefs::Close();
        GameData::Unload();
    }

    tf::SceneObject* Find(const char* id) const { return runtime->FindById(id); }
    bool Active(const char* id) const {
        const tf::SceneObject* o = Find(id);
        return o && o->ActiveInHierarchy();
    }

    /// Each frame while the shark swims, the first living target is put where the jaws close.
    /// Returns the frame at which the level-complete panel opened, or -1.
    long PlayUntilComplete(const std::vector<IDamageable*>& targets, long maxFrames) {
        for (long frame = 0; frame < maxFrames; ++frame) {
            if (Active("shark")) {
                const tf::Vec3 jaws = Find("shark/mouth")->GetTransform().Position();
                for (IDamageable* t : targets) {
                    if (t->isDamaged()) continue;
                    dynamic_cast<tf::Component*>(t)->GetTransform().SetPosition(jaws);
                    break;
                }
            }
            runtime->Frame();
            if (stats && stats->CheckKillingIsDoneNow() && objectiveFrame < 0) objectiveFrame = tf::Time::FrameCount();
            if (Active("levelCompletePanel")) return tf::Time::FrameCount();
        }
        return -1;
    }

    /// Attacks every 36 frames (an attack lasts 30) once play has begun: after a skip of the intro
    /// at frame 20, or after the intro has played (every intro is under 8 seconds). With `keys`,
    /// the desktop's keys skip and bite instead of touches.
    static std::string AttackScript(bool skipIntro, bool keys = false) {
        json events = json::array();
        if (skipIntro) events.push_back({{"frame", 20}, keys ? json{"key", "Escape"} : json{"press", "skipButton"}});
        for (int f = skipIntro ? 40 : 490; f < 3000; f += 36)
            events.push_back({{"frame", f}, keys ? json{"key", "F"} : json{"press", "attackButton"}});
        return json{{"events", events}}.dump();
    }

    TempDir dir;
    std::unique_ptr<tf::Runtime> runtime;
    std::vector<std::string> errors;
    struct Stats {
        SharkStats* tally;
        bool CheckKillingIsDoneNow() const {
            bool done = false;
            tally->CheckKillingIsDone(done);
            return done;
        }
    };
    std::unique_ptr<Stats> stats;
    long objectiveFrame = -1;

private:
    int m_LogSink = 0;
};

template <class T>
std::vector<IDamageable*> Living(const std::vector<tf::Ref<T>>& refs) {
    std::vector<IDamageable*> out;
    for (const auto& r : refs)
        if (r) out.push_back(r.Get());
    return out;
}

TEST_F(HuntingLevel, EachLevelCompletesAfterItsDelayAndUnlocksTheNextOne) {
    const struct {
        int level;
        bool skipIntro, keys;
        std::function<std::vector<IDamageable*>(tf::SceneObject&)> targets;
        int required;
    } cases[] = {
        {1, true, false, [](tf::SceneObject& o) { return Living(o.GetComponent<Level2Handler>()->allFishes); }, 8},
        {2, true, true, [](tf::SceneObject& o) { return Living(o.GetComponent<Level3Handler>()->allHuman); }, 3},
        {3, false, false,
         [](tf::SceneObject& o) { return std::vector<IDamageable*>{o.GetComponent<Level4Handler>()->enemyBoat.Get()}; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Start(c.level, AttackScript(c.skipIntro, c.keys));
        tf::SceneObject& level = *Find(("level" + std::to_string(c.level)).c_str());
        const auto targets = c.targets(level);
        ASSERT_GE(static_cast<int>(targets.size()), c.required);
        stats = std::make_unique<Stats>(Stats{Find("gameplay")->GetComponent<SharkStats>()});
        objectiveFrame = -1;

        const long opened = PlayUntilComplete(targets, 2400);
        ASSERT_GT(opened, 0) << "the level-complete panel never opened";
        ASSERT_GT(objectiveFrame, 0);
        // About two seconds of game time between the kill that met the objective and the panel.
        EXPECT_NEAR(static_cast<double>(opened - objectiveFrame) / 60.0, 2.0, 0.1);
        EXPECT_EQ(tf::Time::TimeScale(), 0.0f);
        Stop();
        EXPECT_TRUE(errors.empty()) << errors.front();
        const json record = Record(dir.Path().string());
        EXPECT_EQ(record["GameplayModes"][0]["LevelsUnlocked"], c.level + 1);
        EXPECT_EQ(record["GameplayModes"][0]["SelectedLevel"], c.level);
        errors.clear();
    }
}

// A player who always turns the camera toward the nearest living target, holds boost and bites
// when close: every hunting level must be winnable well within a minute and a half of play, so a
// tuning change that lets a target outrun or out-turn the shark shows up here.
TEST_F(HuntingLevel, APlayerWhoAimsAndBoostsCatchesEveryLevelsTargets) {
    const struct {
        int level;
        float biteRange;  // metres between the shark and the target's centre
    } cases[] = {{1, 3.5f}, {2, 3.5f}, {3, 6.0f}, {4, 6.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        tf::Input::Reset();
        Start(c.level, json{{"events", {{{"frame", 20}, {"press", "skipButton"}}}}}.dump());
        tf::SceneObject& level = *Find(("level" + std::to_string(c.level)).c_str());
        std::vector<IDamageable*> targets;
        if (c.level == 1) targets = Living(level.GetComponent<Level2Handler>()->allFishes);
        if (c.level == 2) targets = Living(level.GetComponent<Level3Handler>()->allHuman);
        if (c.level == 3) targets = {level.GetComponent<Level4Handler>()->enemyBoat.Get()};
        if (c.level == 4) targets = {level.GetComponent<Level5Handler>()->enemyBoat.Get()};
        auto& cam = *Find("playerCam")->GetComponent<ThirdPersonOrbitCamBasic>();
        bool completed = false, boosting = false;
        for (long f = 0; f < 60 * 90 && !completed; ++f) {
            const tf::Vec3 shark = Find("shark")->GetTransform().Position();
            const IDamageable* nearest = nullptr;
            tf::Vec3 to{0};
            for (const IDamageable* t : targets) {
                const tf::Vec3 d = dynamic_cast<const tf::Component*>(t)->GetTransform().Position() - shark;
                if (!t->isDamaged() && (!nearest || glm::length(d) < glm::length(to))) nearest = t, to = d;
            }
            if (nearest && Active("shark")) {
                if (!boosting) tf::Input::QueueKey(tf::Key::Space, boosting = true);
                cam.angleH = glm::degrees(std::atan2(to.x, to.z));
                const float pitch = glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z)));
                // At the surface the shark only dives once the view is steeper than its dive angle.
                cam.angleV = std::clamp(pitch < -2 ? std::min(pitch, -35.0f) : pitch, -60.0f, 30.0f);
                if (f % 36 == 0) tf::Input::QueueKey(tf::Key::F, glm::length(to) < c.biteRange);
                if (f % 36 == 1) tf::Input::QueueKey(tf::Key::F, false);
            }
            runtime->Frame();
            completed = Active("levelCompletePanel");
        }
        EXPECT_TRUE(completed);
        Stop();
        EXPECT_TRUE(errors.empty()) << errors.front();
        errors.clear();
    }
}

int OneShots(const tf::SceneObject& o) {
    const tf::AudioSource* source = o.GetComponent<tf::AudioSource>();
    return source && source->Voice() ? source->Voice()->PlayingOneShots() : 0;
}

TEST_F(HuntingLevel, TheBoostTheBiteAndAKillAreSeenAndHeard) {
    Start(1, json{{"events", {{{"frame", 20}, {"press", "skipButton"}}, {{"frame", 40}, {"hold", "boostButton"}, {"frames", 20}},
                              {{"frame", 80}, {"press", "attackButton"}}}}}.dump());
    auto* fish = Find("level1")->GetComponent<Level2Handler>()->allFishes.at(0).Get();
    for (int f = 0; f < 44; ++f) runtime->Frame();
    const tf::SceneObject& bubbles = *Find("shark/bubbles");
    EXPECT_TRUE(bubbles.GetComponent<tf::ParticleSystem>()->IsPlaying());
    EXPECT_GT(OneShots(bubbles), 0);

    for (int f = 44; f < 84 && !fish->isDamaged(); ++f) {
        fish->GetTransform().SetPosition(Find("shark/mouth")->GetTransform().Position());
        runtime->Frame();
    }
    const tf::SceneObject& mouth = *Find("shark/mouth");
    ASSERT_TRUE(mouth.ActiveSelf()) << "the attack is still under way";
    EXPECT_TRUE(mouth.GetComponent<tf::AudioSource>()->IsPlaying());
    EXPECT_TRUE(mouth.GetComponent<tf::ParticleSystem>()->IsPlaying());
    ASSERT_TRUE(fish->isDamaged());
    const tf::SceneObject& blood = *Find("bloodFx");
    EXPECT_TRUE(blood.GetComponent<tf::ParticleSystem>()->IsPlaying());
    EXPECT_GT(OneShots(blood), 0);
    EXPECT_LT(glm::distance(blood.GetTransform().Position(), mouth.GetTransform().Position()), 1.5f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HuntingLevel, TheBossLevelSavesNothingAndItsNextButtonOpensLevelOne) {
    Start(4, AttackScript(false));
    auto& boss = *Find("level4")->GetComponent<Level5Handler>()->enemyBoat;
    stats = std::make_unique<Stats>(Stats{Find("gameplay")->GetComponent<SharkStats>()});
    ASSERT_GT(PlayUntilComplete({&boss}, 2400), 0);
    EXPECT_TRUE(boss.GetSceneObject().ActiveSelf()) << "a dead boss stays in the sea";

    // Next on the last level goes back to the first hunting level of the mode.
    const auto next = Find("nextButton")->GetComponent<tf::UiTransform>()->ScreenCenter();
    ASSERT_TRUE(next);
    tf::Input::QueueTouchDown(30, *next);
    runtime->Frame();
    tf::Input::QueueTouchUp(30);
    for (int i = 0; i < 5; ++i) runtime->Frame();
    EXPECT_TRUE(Active("level1"));
    EXPECT_FALSE(Active("level4"));
    EXPECT_EQ(GameData::Instance().CurrentMode().SelectedLevel, 1);
    Stop();
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Nothing was unlocked, and the changed selection is only kept in memory.
    const json record = Record(dir.Path().string());
    EXPECT_EQ(record["GameplayModes"][0]["LevelsUnlocked"], 4);
    EXPECT_EQ(record["GameplayModes"][0]["SelectedLevel"], 4);
}

}  // namespace
}  // namespace tftest
